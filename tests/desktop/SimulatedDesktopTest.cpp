#include <gtest/gtest.h>

#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/RunningApps.h"

namespace lumivex {
namespace {

// A browser's page is on the accessibility bus as a browser here gives it: the focused window
// titled with the page, holding the page's document with its address; and the window system
// gives the window's title.
TEST(SimulatedDesktop, ABrowsersPageIsOnTheAccessibilityBus) {
    ManualLoop loop;
    SimulatedDesktop desktop(loop);
    desktop.addBrowser(10, "firefox-esr", "Firefox ESR", "https://a.example/x", "A page");
    auto& ax = *desktop.accessibility;
    const auto window = ax.copyAttribute(ax.applicationElement(10), "AXFocusedWindow");
    ASSERT_TRUE(window && std::holds_alternative<AXElement>(*window));
    const AXElement& w = std::get<AXElement>(*window);
    EXPECT_EQ(ax.copyAttribute(w, "AXTitle"), AXValue(std::string("A page")));
    const auto children = ax.copyAttribute(w, "AXChildren");
    ASSERT_TRUE(children && std::holds_alternative<std::vector<AXElement>>(*children));
    const auto& pages = std::get<std::vector<AXElement>>(*children);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(ax.copyAttribute(pages[0], "AXRole"), AXValue(std::string("AXWebArea")));
    EXPECT_EQ(ax.copyAttribute(pages[0], "AXURL"), AXValue(AXURL{"https://a.example/x"}));
    desktop.bringToFront(10);  // the window system gives the focused window's title of the front
    EXPECT_EQ(desktop.workspace->focusedWindowTitle(10), "A page");

    // Another page replaces it.
    desktop.showPage(10, "https://b.example/", "B");
    const auto next = ax.copyAttribute(ax.applicationElement(10), "AXFocusedWindow");
    ASSERT_TRUE(next && std::holds_alternative<AXElement>(*next));
    EXPECT_EQ(ax.copyAttribute(std::get<AXElement>(*next), "AXTitle"), AXValue(std::string("B")));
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

TEST(SimulatedScreenCapture, KeepsOnlyTheLatestCaptures) {
    // The scenario desktop captures for as long as the app runs: its record must not grow.
    ManualLoop loop;
    SimulatedDesktop desktop(loop);
    desktop.addWindow(5, 1, Rect{0, 0, 300, 300}, Image::filled(4, 4, 1), {"line"});
    const std::size_t taken = SimulatedScreenCapture::kKeptCaptures * 3;
    for (std::size_t i = 1; i <= taken; ++i) {
        CaptureConfiguration configuration;
        configuration.outputHeight = static_cast<std::int64_t>(i);
        desktop.capture->captureWindow(ShareableWindow{5, 1, true, Rect{0, 0, 300, 300}},
                                       configuration, [](std::optional<Image>) {});
    }
    loop.runUntilIdle();
    const auto captures = desktop.capture->captures();
    ASSERT_EQ(captures.size(), SimulatedScreenCapture::kKeptCaptures);
    EXPECT_EQ(captures.front().second.outputHeight,
              static_cast<std::int64_t>(taken - SimulatedScreenCapture::kKeptCaptures + 1));
    EXPECT_EQ(captures.back().second.outputHeight, static_cast<std::int64_t>(taken));
}

}  // namespace
}  // namespace lumivex
