#include <gtest/gtest.h>

#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/settings/SettingsWording.h"

namespace lumivex::testing {
namespace {

// Every fixed word of the window in its place, as the catalogue words it.
TEST(SettingsWordingTest, EveryFixedWordInItsPlace) {
    CatalogLocalizer localizer;
    localizer.add("Access", "Access (tab)");
    const SettingsWording w = SettingsWording::of(localizer);
    struct Case {
        const std::string& word;
        const char* expected;
    };
    const Case cases[] = {
        {w.windowTitle, "Settings"},
        {w.tabs.general, "General"},
        {w.tabs.access, "Access (tab)"},
        {w.tabs.data, "Data"},
        {w.tabs.about, "About"},
        {w.general.atLaunch, "At launch"},
        {w.general.openAtLogin, "Open Lumivex at login"},
        {w.general.focusTimer, "Focus timer"},
        {w.general.notchTimer, "Show the timer at the notch"},
        {w.general.boundarySound, "Make a sound when a block or rest ends"},
        {w.general.notices, "Notices"},
        {w.general.afterDismiss, "After you dismiss a notice"},
        {w.general.updates, "Updates"},
        {w.general.automaticUpdates, "Automatically check for updates"},
        {w.access.title, "Access (tab)"},
        {w.access.detection, "Smart category detection"},
        {w.access.model, "On-device model"},
        {w.data.stored, "Stored on this computer"},
        {w.data.outcomeRecords, "Outcome records"},
        {w.data.dailyTotals, "Daily totals"},
        {w.data.deletionNote,
         "History, focus text, and target rules each have their own deletion control."},
        {w.data.cancel, "Cancel"},
        {w.about.heading, "Lumivex"},
        {w.about.version, "Version"},
        {w.about.compatibility, "Compatibility"},
        {w.about.browsers, "Browsers"},
        {w.about.coreBoundary, "Core boundary"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.word, c.expected);
}

}  // namespace
}  // namespace lumivex::testing
