#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// Tells the person that the settings file found at launch could not be read: the app started
// over, and their earlier settings are kept in a file of their own. Shown as a health warning
// (Home's banner and the tray panel) until they dismiss it, across relaunches: where the file was
// kept is remembered in the settings until then, and forgotten once that file is gone.
class SettingsSetAside {
  public:
    // {"file": where the old settings are kept, "partly": whether only some were left out}
    static constexpr std::string_view kKeptAtKey = "beta.settingsSetAside";

    SettingsSetAside(UserDefaults& defaults, const FileSystem& files, const Localizer& localizer);

    // The file found at `file` could not be read (`partly`: some of its settings could not, and
    // were left out). `keptAt`: where the file as it was is kept; none when it could not be moved
    // or copied and still stands in the way, so nothing is saved.
    void report(const std::optional<std::string>& keptAt, const std::string& file, bool partly);
    void dismiss();

    // The warning in the person's words; none once dismissed.
    const Published<std::optional<std::string>>& warning() const { return warning_; }

    static std::string keptText(const std::string& keptAt, bool partly, const Localizer& localizer);
    static std::string stuckText(const std::string& file, const Localizer& localizer);

  private:
    UserDefaults& defaults_;
    const Localizer& localizer_;
    Published<std::optional<std::string>> warning_;
};

}  // namespace lumivex
