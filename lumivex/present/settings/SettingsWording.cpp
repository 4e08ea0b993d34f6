#include "lumivex/present/settings/SettingsWording.h"

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

SettingsWording SettingsWording::of(const Localizer& l) {
    SettingsWording w;
    w.windowTitle = l.text("Settings", "The Settings window's title.");
    const char* tab = "A tab of the Settings window.";
    w.tabs = {l.text("General", tab), l.text("Access", tab), l.text("Data", tab),
              l.text("About", tab)};

    const char* c = "Settings › General.";
    w.general.atLaunch = l.text("At launch", c);
    w.general.openAtLogin = l.text("Open Lumivex at login", c);
    w.general.focusTimer = l.text("Focus timer", c);
    w.general.notchTimer = l.text("Show the timer at the notch", c);
    w.general.boundarySound = l.text("Make a sound when a block or rest ends", c);
    w.general.notices = l.text("Notices", c);
    w.general.afterDismiss = l.text("After you dismiss a notice", c);
    w.general.updates = l.text("Updates", c);
    w.general.automaticUpdates = l.text("Automatically check for updates", c);

    c = "Settings › Access.";
    w.access.title = l.text("Access", c);
    w.access.detection = l.text("Smart category detection", c);
    w.access.model = l.text("On-device model", c);

    c = "Settings › Data.";
    w.data.stored = l.text("Stored on this computer", c);
    w.data.outcomeRecords = l.text("Outcome records", c);
    w.data.dailyTotals = l.text("Daily totals", c);
    w.data.deletionNote =
        l.text("History, focus text, and target rules each have their own deletion control.", c);
    w.data.cancel = l.text("Cancel", "A button that closes a confirmation.");

    c = "Settings › About.";
    w.about.heading = "Lumivex";
    w.about.version = l.text("Version", c);
    w.about.compatibility = l.text("Compatibility", c);
    w.about.browsers = l.text("Browsers", c);
    w.about.coreBoundary = l.text("Core boundary", c);
    return w;
}

}  // namespace lumivex
