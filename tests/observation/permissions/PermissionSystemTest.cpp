#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lumivex/observation/PermissionSystem.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/SimulatedPermissionServices.h"

namespace lumivex {
namespace {

using App = SimulatedPermissionServices::App;
using Strings = std::vector<std::string>;
constexpr auto kSafari = PermissionBrowser::safari;
constexpr auto kChrome = PermissionBrowser::chrome;
const std::string kSafariID = "com.apple.Safari";
const std::string kChromeID = "com.google.Chrome";

class PermissionSystemTest : public ::testing::Test {
  protected:
    App runningWith(std::optional<std::int32_t> status) {
        App app;
        app.running = true;
        app.finishedLaunching = true;
        app.status = status;
        return app;
    }

    ManualLoop loop;
    SimulatedPermissionServices services;
    CatalogLocalizer localizer;
    PermissionSystem system{services, loop, localizer};
};

TEST_F(PermissionSystemTest, AutomationStatusTable) {
    struct Row {
        std::optional<std::int32_t> status;
        PermissionState expected;
    };
    const std::vector<Row> table = {
        {0, PermissionState::granted()},
        {-1744, PermissionState::notRequested()},
        {-1743, PermissionState::denied()},
        {-600, PermissionState::degraded("Open Safari, then retry")},
        {-1708, PermissionState::degraded("Safari access check failed (-1708)")},
        {1, PermissionState::degraded("Safari access check failed (1)")},
        {std::nullopt, PermissionState::degraded("Could not inspect Safari access")},
    };
    for (const auto& row : table) {
        services.setApp(kSafariID, runningWith(row.status));
        EXPECT_EQ(system.determineAutomation(kSafari, false), row.expected)
            << (row.status ? std::to_string(*row.status) : "no descriptor");
    }
}

TEST_F(PermissionSystemTest, NotInstalledIsUnsupportedAndNotRunningIsDegraded) {
    EXPECT_EQ(system.determineAutomation(kChrome, false),
              PermissionState::unsupported("Google Chrome is not installed"));
    App stopped;  // installed, not running
    stopped.status = AutomationStatus::granted;
    services.setApp(kSafariID, stopped);
    EXPECT_EQ(system.determineAutomation(kSafari, false),
              PermissionState::degraded("Open Safari, then retry"));
    // Neither asks the system about automation.
    EXPECT_EQ(services.callCount("status com.apple.Safari quiet"), 0u);
    EXPECT_EQ(services.callCount("status com.google.Chrome quiet"), 0u);
}

TEST_F(PermissionSystemTest, RequestWhenDeniedOpensThePaneLaterWithoutAsking) {
    services.setApp(kSafariID, runningWith(AutomationStatus::notPermitted));
    EXPECT_EQ(system.requestAutomation(kSafari), PermissionState::denied());
    EXPECT_EQ(services.calls(), Strings{"status com.apple.Safari quiet"});
    loop.runUntilIdle();  // the pane opens on the main loop
    EXPECT_EQ(services.calls(),
              (Strings{"status com.apple.Safari quiet",
                       "open address x-apple.systempreferences:com.apple.preference.security?"
                       "Privacy_Automation"}));
}

TEST_F(PermissionSystemTest, RequestStartsABrowserInTheBackgroundThenAsks) {
    App safari;  // installed, not running; the person allows in the prompt
    safari.answerWhenAsked = AutomationStatus::granted;
    safari.openReportsAfter = 0.5;
    safari.finishesLaunchingAfter = 2.0;
    services.setApp(kSafariID, safari);

    EXPECT_EQ(system.requestAutomation(kSafari), PermissionState::granted());
    // Not running, so the first check asks the system nothing.
    EXPECT_EQ(services.calls(),
              (Strings{"open com.apple.Safari background", "status com.apple.Safari ask",
                       "prompt com.apple.Safari"}));
    // Waited for the report, then polled until the launch had finished.
    EXPECT_DOUBLE_EQ(services.elapsed(), 2.0);
    loop.runUntilIdle();
    EXPECT_EQ(services.callCount("open address x-apple.systempreferences:com.apple.preference."
                                 "security?Privacy_Automation"),
              0u);
}

TEST_F(PermissionSystemTest, RequestWhenGrantedStillStartsTheBrowser) {
    App safari;
    safari.status = AutomationStatus::granted;
    services.setApp(kSafariID, safari);
    EXPECT_EQ(system.requestAutomation(kSafari), PermissionState::granted());
    EXPECT_EQ(services.callCount("open com.apple.Safari background"), 1u);
    EXPECT_EQ(services.callCount("prompt com.apple.Safari"), 0u);
}

TEST_F(PermissionSystemTest, RequestNeverStartsWhatIsNotInstalled) {
    EXPECT_EQ(system.requestAutomation(kChrome),
              PermissionState::unsupported("Google Chrome is not installed"));
    EXPECT_EQ(services.calls(), Strings{});
    EXPECT_DOUBLE_EQ(services.elapsed(), 0);
}

TEST_F(PermissionSystemTest, LaunchWaitsAtMostEightSecondsTwice) {
    App slow;  // the open never reports and the launch never finishes
    slow.openReportsAfter = std::nullopt;
    slow.finishesLaunchingAfter = std::nullopt;
    services.setApp(kSafariID, slow);
    system.launchAndWait(kSafari, PermissionSystem::kLaunchWait);
    EXPECT_DOUBLE_EQ(services.elapsed(), 16.0);

    // Examined as it stands afterwards: running, but still asking for consent.
    EXPECT_EQ(system.determineAutomation(kSafari, true), PermissionState::notRequested());
}

TEST_F(PermissionSystemTest, LaunchOfAFinishedBrowserReturnsAtOnce) {
    services.setApp(kSafariID, runningWith(AutomationStatus::granted));
    system.launchAndWait(kSafari, PermissionSystem::kLaunchWait);
    EXPECT_EQ(services.calls(), Strings{});
    EXPECT_DOUBLE_EQ(services.elapsed(), 0);
}

TEST_F(PermissionSystemTest, ScreenRecordingRequest) {
    services.setScreenCaptureAllowed(true);
    EXPECT_EQ(system.requestScreenRecording(), PermissionState::granted());
    EXPECT_EQ(services.calls(), Strings{"preflight"});  // never calls the request

    services.clearCalls();
    services.setScreenCaptureAllowed(false);
    EXPECT_EQ(system.requestScreenRecording(), PermissionState::notRequested());
    EXPECT_EQ(services.calls(),
              (Strings{"preflight", "request screen capture", "shareable content", "preflight"}));

    services.setScreenRequestGrants(true);
    EXPECT_EQ(system.requestScreenRecording(), PermissionState::granted());
    EXPECT_EQ(system.probeScreenRecording(), PermissionState::granted());
}

TEST_F(PermissionSystemTest, OpenSettingsPicksThePaneAndGivesTheResult) {
    EXPECT_TRUE(system.openSettings(PermissionCapability::screenRecording()));
    EXPECT_TRUE(system.openSettings(PermissionCapability::browserAutomation(kChrome)));
    EXPECT_EQ(services.calls(),
              (Strings{"open address x-apple.systempreferences:com.apple.preference.security?"
                       "Privacy_ScreenCapture",
                       "open address x-apple.systempreferences:com.apple.preference.security?"
                       "Privacy_Automation"}));
    services.setOpenAddressSucceeds(false);
    EXPECT_FALSE(system.openSettings(PermissionCapability::screenRecording()));
}

}  // namespace
}  // namespace lumivex
