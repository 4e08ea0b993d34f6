#include "lumivex/present/settings/GeneralTab.h"

#include <string_view>

#include "lumivex/present/AppSettings.h"

namespace lumivex {

std::optional<std::string> setLoginItemEnabled(LoginItem& item, bool wanted,
                                               const Localizer& localizer) {
    if (item.enabled() == wanted) return std::nullopt;
    const Status error = wanted ? item.registerItem() : item.unregisterItem();
    if (error) {
        return localizer.format("The desktop refused the login item: %@",
                                "Under the login toggle. The argument is the system's own error "
                                "text.",
                                {error->message});
    }
    if (item.enabled() != wanted) {
        return wanted ? localizer.text(
                            "The login item was written but the desktop does not "
                            "report it as on.",
                            "Under the login toggle: turning it on did not take.")
                      : localizer.text(
                            "The login item was removed but the desktop still "
                            "reports it as on.",
                            "Under the login toggle: turning it off did not take.");
    }
    return std::nullopt;
}

GeneralTab::GeneralTab(Services services, const Localizer& localizer)
    : services_(std::move(services)), localizer_(localizer) {
    refreshLoginItem();
}

void GeneralTab::refreshLoginItem() {
    launchAtLogin_ = services_.loginItem.enabled();
    changed_.emit(Change::state);
}

void GeneralTab::setLaunchAtLogin(bool wanted) {
    loginItemError_ = setLoginItemEnabled(services_.loginItem, wanted, localizer_);
    launchAtLogin_ = services_.loginItem.enabled();
    changed_.emit(Change::state);
}

bool GeneralTab::showNotchChip() const {
    return AppSettings::showNotchChip.read(services_.preferences);
}

void GeneralTab::setShowNotchChip(bool on) {
    AppSettings::showNotchChip.write(services_.preferences, on);
    changed_.emit(Change::state);
}

bool GeneralTab::boundarySound() const {
    return AppSettings::boundarySound.read(services_.preferences);
}

void GeneralTab::setBoundarySound(bool on) {
    AppSettings::boundarySound.write(services_.preferences, on);
    changed_.emit(Change::state);
}

std::vector<GeneralTab::QuietChoice> GeneralTab::quietChoices() const {
    const char* comment = "Settings picker: how long a dismissed notice stays quiet.";
    return {{localizer_.text("Notice again right away", comment), 0},
            {localizer_.text("Wait 1 minute", comment), 60},
            {localizer_.text("Wait 5 minutes", comment), 300},
            {localizer_.text("Wait 15 minutes", comment), 900}};
}

bool GeneralTab::chooseQuietSeconds(double seconds) {
    if (services_.quietSeconds() == seconds) return false;
    services_.setQuietSeconds(seconds);
    changed_.emit(Change::state);
    return true;
}

bool GeneralTab::automaticallyChecks() const {
    return services_.updater.updater().automaticallyChecks().get();
}

void GeneralTab::setAutomaticallyChecks(bool on) {
    services_.updater.setAutomaticallyChecks(on);
    changed_.emit(Change::state);
}

std::string GeneralTab::launchNote() const {
    return localizer_.text(
        "Lumivex opens when you log in, so Always on is running from the first minute.",
        "Settings footnote under Open Lumivex at login.");
}

std::string GeneralTab::timerNote() const {
    if (!offersChip()) {
        return localizer_.text(
            "The countdown shows in the status line on Home. A short sound marks the end of every "
            "block and every rest, so a waiting Focus is never missed.",
            "Settings footnote under the Focus timer switch, on screens without a notch.");
    }
    return localizer_.text(
        "Off, or on a screen without a notch, the countdown shows in the status line on Home. A "
        "short sound marks the end of every block and every rest, so a waiting Focus is never "
        "missed.",
        "Settings footnote under the Focus timer switches.");
}

std::string GeneralTab::noticesNote() const {
    return localizer_.text(
        "Dismissing a notice means \xE2\x80\x9Clet me out now\xE2\x80\x9D, so by default Lumivex "
        "keeps covering that target. A wrong call always pauses that target for five minutes.",
        "Settings footnote under the quiet time after a dismissed notice.");
}

std::string GeneralTab::updatesNote() const {
    if (services_.updater.on()) {
        return localizer_.text(
            "Once a day Lumivex asks its update server whether a newer version exists. The "
            "request carries Lumivex\xE2\x80\x99s version and nothing about you.",
            "Settings footnote under automatic update checks.");
    }
    return localizer_.text(
        "Updates come with the package Lumivex was installed from, through your "
        "system\xE2\x80\x99s "
        "software updates.",
        "Settings footnote when this copy does not update itself.");
}

}  // namespace lumivex
