#include <gtest/gtest.h>

#include <set>

#include "lumivex/desktop/HealthWording.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/settings/AccessTab.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

using State = PermissionState;

class AccessTabTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    AccessTabTest() {
        functions.screenProbe = [this] { return screen; };
        functions.screenRequest = [this] {
            ++screenRequests;
            return screen;
        };
        functions.openSettings = [this](PermissionCapability) {
            ++opened;
            return settingsOpen;
        };
    }
    LoopWorkQueues queues{loop};
    PermissionCoordinator::Functions functions;
    State screen = State::notRequested();
    bool trusted = false;
    bool settingsOpen = true;
    bool accessibilityOpens = false;
    int screenRequests = 0;
    int opened = 0;
    int changes = 0;
};

TEST_F(AccessTabTest, RowsFollowTrustAndScreenState) {
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, functions);
    AccessTab tab({coordinator,
                   loop,
                   [this] { return trusted; },
                   [this] { return accessibilityOpens; },
                   [this] { ++changes; },
                   {}},
                  localizer);
    auto rows = tab.permissionRows();
    EXPECT_EQ(rows[0].status, onboarding::LetItSeeStatus::off());
    EXPECT_EQ(rows[1].detail, "Without Accessibility, this is the only way Lumivex sees a window.");
    trusted = true;
    tab.trustChanged();
    rows = tab.permissionRows();
    EXPECT_EQ(rows[0].status, onboarding::LetItSeeStatus::on());
    EXPECT_EQ(rows[1].detail, "Optional: adds the windows with no text, like games and video.");

    // Under the rows, the sentence onboarding shows under them: what capture takes on this
    // desktop, where the capture permission has no audio in its name.
    EXPECT_EQ(tab.permissionNote(),
              "Lumivex never records audio or video \u2014 it reads one still picture of the "
              "focused window at a time.");

    // Never requested: the row asks instead of opening the settings.
    tab.openSettings(AccessTab::Permission::screenRecording);
    loop.runUntilIdle();
    EXPECT_EQ(screenRequests, 1);
    EXPECT_EQ(opened, 0);
    // The accessibility settings cannot open: the failure replaces the footnote until the next try.
    tab.openSettings(AccessTab::Permission::accessibility);
    ASSERT_TRUE(tab.settingsFailure());
    EXPECT_EQ(tab.permissionNote(), *tab.settingsFailure());
    accessibilityOpens = true;
    tab.openSettings(AccessTab::Permission::accessibility);
    EXPECT_EQ(tab.settingsFailure(), std::nullopt);
    EXPECT_EQ(tab.permissionNote(), onboarding::audioNote(localizer));
}

// A browser whose pages the bus does not give: the Accessibility row says what that means with
// the step, and that browser's own row gives the step, which for a browser built on Chromium is
// its option, whether it is off the bus or on it without its pages.
TEST_F(AccessTabTest, TheRowsSayWhatTheBusDoesNotReachAndTheStepThatFixesIt) {
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, functions);
    std::optional<BrowserGap> gap;
    AccessTab tab({coordinator,
                   loop,
                   [this] { return trusted; },
                   [this] { return accessibilityOpens; },
                   [this] { ++changes; },
                   {},
                   [] {
                       return std::vector<std::string>{"Brave Browser", "Chromium", "Firefox"};
                   },
                   [&gap] { return gap; }},
                  localizer);
    const std::string chromiumStep = "Start %@ with the option --force-renderer-accessibility.";
    const std::string firefoxStep =
        "Turn on assistive technologies in your desktop's accessibility settings, then restart "
        "%@.";
    const auto with = [](std::string text, const std::string& name) {
        return text.replace(text.find("%@"), 2, name);
    };
    struct Case {
        BrowserReach reach;
        std::string browser;
        std::string opening;
        std::string step;
    };
    const Case cases[] = {
        {BrowserReach::noPages, "Chromium",
         "Chromium is on the accessibility bus but does not share its pages there, so Lumivex "
         "reads them from the screen, without their addresses: site rules cannot match there.",
         with(chromiumStep, "Chromium")},
        {BrowserReach::offBus, "Brave Browser",
         "Brave Browser is not on the accessibility bus, so Lumivex reads its pages from the "
         "screen, without their addresses: site rules cannot match there.",
         with(chromiumStep, "Brave Browser")},
        {BrowserReach::noPages, "Brave Browser",
         "Brave Browser is on the accessibility bus but does not share its pages there, so "
         "Lumivex reads them from the screen, without their addresses: site rules cannot match "
         "there.",
         with(chromiumStep, "Brave Browser")},
        {BrowserReach::offBus, "Firefox",
         "Firefox is not on the accessibility bus, so Lumivex reads its pages from the screen, "
         "without their addresses: site rules cannot match there.",
         with(firefoxStep, "Firefox")},
    };
    const std::string plain = "Read from its window on this desktop.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.browser);
        gap = browserGap(c.reach, c.browser, localizer);
        EXPECT_EQ(gap->step, c.step);
        // With the bus off the rows keep their own lines.
        trusted = false;
        tab.trustChanged();
        EXPECT_EQ(tab.permissionRows()[0].detail, "Reads the text in your focused window.");
        for (const auto& row : tab.browserRows()) EXPECT_EQ(row.description, plain) << row.name;

        trusted = true;
        tab.trustChanged();
        const auto row = tab.permissionRows()[0];
        // The mark agrees with the line: no plain "On" beside a browser the bus does not reach.
        EXPECT_EQ(row.status, onboarding::LetItSeeStatus::unavailable("Partly on"));
        EXPECT_EQ(row.detail, c.opening + " " + c.step);
        for (const auto& browser : tab.browserRows()) {
            EXPECT_EQ(browser.description, browser.name == c.browser ? c.step : plain)
                << browser.name;
        }
    }
    gap.reset();
    EXPECT_EQ(tab.permissionRows()[0].detail, "Reads the text in your focused window.");
    EXPECT_EQ(tab.permissionRows()[0].status, onboarding::LetItSeeStatus::on());
    for (const auto& row : tab.browserRows()) EXPECT_EQ(row.description, plain) << row.name;
}

}  // namespace
}  // namespace lumivex

namespace lumivex {
namespace {

// The model row and the browser rows say what is true on this computer: the accurate model as it
// stands, and the browsers this desktop has, each read as every browser is read here, from the
// first time the tab is shown.
TEST_F(AccessTabTest, TheModelRowAndTheDesktopsBrowsersAreWhatThisComputerHas) {
    PermissionCoordinator coordinator(loop, queues, defaults, localizer, functions);
    std::optional<std::string> problem = "The accurate on-device model is not installed.";
    std::vector<std::string> browsers = {"Chromium", "Firefox"};
    AccessTab::Services services{coordinator, loop, [] { return true; }, [] { return false; }, {}};
    services.accurateModelProblem = [&problem] { return problem; };
    services.desktopBrowsers = [&browsers] { return browsers; };
    AccessTab tab(std::move(services), localizer);

    auto model = tab.modelRow();
    EXPECT_FALSE(model.included);
    EXPECT_EQ(model.status, "Not installed");
    EXPECT_EQ(model.detail,
              "The accurate on-device model is not installed. Lumivex sorts pages with its "
              "built-in model instead.");
    problem = "The accurate on-device model failed its integrity check.";
    EXPECT_EQ(tab.modelRow().status, "Unavailable");
    problem.reset();
    model = tab.modelRow();
    EXPECT_TRUE(model.included);
    EXPECT_EQ(model.status, "Included");

    auto rows = tab.browserRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Chromium");
    EXPECT_EQ(rows[1].name, "Firefox");
    for (const auto& row : rows) {
        EXPECT_EQ(row.description, "Read from its window on this desktop.");
    }
    EXPECT_EQ(tab.browsersHeading(), "Browsers");
    browsers.clear();
    rows = tab.browserRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "No browser found");
}

TEST(AccessTabBrowsersTest, InstalledBrowsersAreNamedOnceEach) {
    const std::map<std::string, std::string, std::less<>> known = {{"firefox-esr", "Firefox"},
                                                                   {"firefox", "Firefox"},
                                                                   {"chromium", "Chromium"},
                                                                   {"google-chrome", "Chrome"},
                                                                   {"com.apple.Safari", "Safari"}};
    const std::set<std::string, std::less<>> here = {"firefox", "firefox-esr", "chromium"};
    EXPECT_EQ(AccessTab::installedBrowserNames(
                  known, [&](std::string_view id) { return here.contains(id); }),
              (std::vector<std::string>{"Chromium", "Firefox"}));
    EXPECT_TRUE(
        AccessTab::installedBrowserNames(known, [](std::string_view) { return false; }).empty());
}

}  // namespace
}  // namespace lumivex
