#pragma once

#include <map>
#include <optional>
#include <string>

#include "lumivex/desktop/HealthWording.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// What part of a desktop cannot be observed, kept per source ("display", "recognition", ...)
// and published as one text: every source's problem in a person's words, in the order of the
// sources' names; none while every source works. The technical detail behind a problem goes to
// the diagnostics log only, once per change. Main loop only.
class DesktopHealth {
  public:
    // `localizer` and `diagnostics` (when given) must outlive this.
    explicit DesktopHealth(const Localizer& localizer, DiagnosticsLog* diagnostics = nullptr)
        : localizer_(localizer), diagnostics_(diagnostics) {}

    const Published<std::optional<std::string>>& text() const { return text_; }

    // Sets one source's problem, worded by `healthWording`; `detail` goes to the log.
    void setProblem(const std::string& source, HealthProblem problem, const std::string& detail);
    // A problem already said in a person's words, with nothing more for the log.
    void setWordedProblem(const std::string& source, const std::string& text);
    void clearProblem(const std::string& source);

  private:
    void publish();

    const Localizer& localizer_;
    DiagnosticsLog* diagnostics_;
    std::map<std::string, std::string> problems_;
    std::map<std::string, std::string> details_;
    Published<std::optional<std::string>> text_;
};

}  // namespace lumivex
