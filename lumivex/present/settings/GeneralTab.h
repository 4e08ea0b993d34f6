#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/settings/UpdateCheck.h"

namespace lumivex {

// Turns the login item on or off and reads it back: none when it is in the wanted state
// afterwards, else the sentence to show under the toggle.
std::optional<std::string> setLoginItemEnabled(LoginItem& item, bool wanted,
                                               const Localizer& localizer);

// Settings › General: launch at login, the chip and sound switches, the quiet time after a
// dismissed notice, automatic update checks. Main loop only.
class GeneralTab {
  public:
    struct QuietChoice {
        std::string title;
        double seconds;
    };
    struct Services {
        LoginItem& loginItem;
        UserDefaults& preferences;
        LumivexUpdater& updater;
        // The engine's quiet time after a dismissed notice, and its setter (which stores it).
        std::function<double()> quietSeconds;
        std::function<void(double)> setQuietSeconds;
        // Whether the countdown chip has a place on a screen here (a notch to sit beside); unset
        // for none.
        std::function<bool()> chipHasPlace = {};
    };

    GeneralTab(Services services, const Localizer& localizer);

    // Told after every change of what the tab shows.
    const Signal<Change>& changed() const { return changed_; }

    // ---- At launch ----
    // Reads the registration again (when the window or the tab is shown).
    void refreshLoginItem();
    bool launchAtLogin() const { return launchAtLogin_; }
    const std::optional<std::string>& loginItemError() const { return loginItemError_; }
    void setLaunchAtLogin(bool wanted);

    // ---- Focus timer ----
    // Whether the chip switch is offered: only where the chip has a place to show.
    bool offersChip() const { return services_.chipHasPlace && services_.chipHasPlace(); }
    bool showNotchChip() const;
    void setShowNotchChip(bool on);
    bool boundarySound() const;
    void setBoundarySound(bool on);

    // ---- Notices ----
    std::vector<QuietChoice> quietChoices() const;
    double quietSeconds() const { return services_.quietSeconds(); }
    // Writes only a value different from the current one; returns whether it did.
    bool chooseQuietSeconds(double seconds);

    // ---- Updates ----
    bool updatesToggleEnabled() const { return services_.updater.on(); }
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // Headers and footnotes, in the tab's order.
    std::string launchNote() const;
    std::string timerNote() const;
    std::string noticesNote() const;
    std::string updatesNote() const;

  private:
    Services services_;
    const Localizer& localizer_;
    bool launchAtLogin_ = false;
    std::optional<std::string> loginItemError_;
    Signal<Change> changed_;
};

}  // namespace lumivex
