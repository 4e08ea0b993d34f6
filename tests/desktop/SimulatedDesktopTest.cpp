#include <gtest/gtest.h>

#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/RunningApps.h"

namespace lumivex {
namespace {

// The scripted browsers behave like scripting dictionaries: tabs by index, closes that shift the
// later tabs, failed events counted on the application object that sent them.
TEST(SimulatedBrowserScripting, ClosesTabsAndCountsFailedEvents) {
    ManualLoop loop;
    SimulatedDesktop desktop(loop);
    desktop.addBrowser(10, "com.google.Chrome", "Google Chrome", "https://a.example", "A");
    desktop.browsers->edit(10, [](SimulatedBrowser& b) {
        b.windows[0].tabs.push_back(SimulatedTab{"https://b.example", "B"});
        b.windows[0].tabs[1].closeFails = true;
    });

    auto app = desktop.browsers->application(10);
    ASSERT_TRUE(app);
    const auto windows = app->get("windows");
    ASSERT_EQ(windows.list.size(), 1u);
    auto* window = windows.list[0].asObject();
    ASSERT_NE(window, nullptr);
    const auto tabs = window->get("tabs");
    ASSERT_EQ(tabs.list.size(), 2u);
    EXPECT_EQ(*tabs.list[1].asObject()->get("URL").asText(), "https://b.example");

    tabs.list[1].asObject()->send("close");  // refused
    EXPECT_EQ(app->failedEvents(), 1);
    tabs.list[0].asObject()->send("close");
    EXPECT_EQ(app->failedEvents(), 1);
    ASSERT_EQ(desktop.browsers->browser(10)->windows[0].tabs.size(), 1u);
    EXPECT_EQ(desktop.browsers->browser(10)->windows[0].tabs[0].url, "https://b.example");
    // The reference to the second tab now points past the end.
    EXPECT_EQ(tabs.list[1].asObject()->get("URL").kind, ScriptingValue::Kind::missing);
    EXPECT_EQ(app->failedEvents(), 2);
    EXPECT_EQ(app->firstFailureCode(), -1708);

    desktop.browsers->edit(
        10, [](SimulatedBrowser& b) { b.eventFailure = BrowserScripting::kTimedOut; });
    auto other = desktop.browsers->application(10);
    EXPECT_EQ(other->get("windows").kind, ScriptingValue::Kind::missing);
    EXPECT_EQ(other->firstFailureCode(), BrowserScripting::kTimedOut);
    EXPECT_EQ(desktop.browsers->application(99), nullptr);
}

TEST(SimulatedBrowserScripting, PermissionChangesOnlyThroughThePrompt) {
    SimulatedBrowserScripting scripting;
    scripting.setPermission("com.apple.Safari", BrowserScripting::kWouldRequireConsent);
    scripting.setPermissionAfterPrompt("com.apple.Safari", BrowserScripting::kGranted);
    EXPECT_EQ(scripting.permissionToAutomate("com.apple.Safari", false),
              BrowserScripting::kWouldRequireConsent);
    EXPECT_EQ(scripting.permissionToAutomate("com.apple.Safari", true), BrowserScripting::kGranted);
    EXPECT_EQ(scripting.permissionToAutomate("com.apple.Safari", false),
              BrowserScripting::kGranted);
    EXPECT_EQ(scripting.permissionChecks().size(), 3u);
}

TEST(SimulatedWorkspace, FrontmostHidingAndRefusals) {
    SimulatedWorkspace workspace;
    RunningApplication app;
    app.pid = 5;
    app.bundleIdentifier = "org.example.App";
    workspace.addApplication(app);
    workspace.setFrontmost(5);
    ASSERT_TRUE(workspace.frontmostApplication());
    EXPECT_EQ(workspace.frontmostApplication()->pid, 5);

    workspace.setRefusesHide(5, true);
    EXPECT_FALSE(workspace.hide(5));
    workspace.setRefusesHide(5, false);
    EXPECT_TRUE(workspace.hide(5));
    EXPECT_TRUE(workspace.runningApplications()[0].hidden);
    EXPECT_FALSE(workspace.hide(6));

    workspace.setTerminated(5);
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
}

// A workspace that only lists its applications: what the base class builds on that list.
class ListedWorkspace final : public Workspace {
  public:
    explicit ListedWorkspace(std::vector<RunningApplication> apps) : apps_(std::move(apps)) {}
    std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
    std::vector<RunningApplication> runningApplications() const override { return apps_; }
    std::int32_t ownProcessID() const override { return 1; }
    std::optional<std::string> applicationLocation(std::string_view) const override {
        return std::nullopt;
    }
    std::optional<Json> bundleInfoValue(std::string_view, std::string_view) const override {
        return std::nullopt;
    }
    bool openAddress(std::string_view) override { return false; }
    void openApplication(std::string_view, bool, std::function<void(bool)>) override {}
    bool hide(std::int32_t) override { return false; }

  private:
    std::vector<RunningApplication> apps_;
};

// Reading one application in place gives what runningApplication(pid) copies out, terminated and
// background ones included, and nothing (no call) for a process that is not listed.
TEST(SimulatedWorkspace, ReadsARunningApplicationAsRunningApplicationGivesIt) {
    auto gone = testing::runningApp(7, "org.example.Gone", "Gone");
    gone.terminated = true;
    const std::vector<RunningApplication> apps = {
        testing::runningApp(5, "org.example.App", "App"), gone,
        testing::runningApp(9, std::nullopt, "Agent", ActivationPolicy::prohibited)};
    SimulatedWorkspace simulated;
    for (const auto& app : apps) simulated.addApplication(app);
    const ListedWorkspace listed(apps);

    for (const Workspace* workspace :
         {static_cast<const Workspace*>(&simulated), static_cast<const Workspace*>(&listed)}) {
        for (const std::int32_t pid : {5, 7, 9, 6, 0}) {
            std::optional<RunningApplication> read;
            int calls = 0;
            const bool found = workspace->readRunningApplication(pid, [&](const auto& app) {
                read = app;
                ++calls;
            });
            EXPECT_EQ(read, workspace->runningApplication(pid)) << pid;
            EXPECT_EQ(found, read.has_value()) << pid;
            EXPECT_EQ(calls, found ? 1 : 0) << pid;
        }
    }
}

TEST(SimulatedScreenCapture, AnswersOnTheQueueNeverInline) {
    ManualLoop loop;
    SimulatedDesktop desktop(loop);
    desktop.addWindow(5, 1, Rect{0, 0, 300, 300}, Image::filled(4, 4, 1), {"line"});
    std::optional<ShareableContent> content;
    bool answered = false;
    desktop.capture->shareableContent(false, true, [&](std::optional<ShareableContent> c) {
        content = std::move(c);
        answered = true;
    });
    EXPECT_FALSE(answered);
    loop.runUntilIdle();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->windows.size(), 1u);
    EXPECT_EQ(desktop.recognizer->recognize(Image::filled(4, 4, 1)),
              (std::vector<std::string>{"line"}));
}

}  // namespace
}  // namespace lumivex
