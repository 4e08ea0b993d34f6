// The session's own windows on a real X server: a panel, a polkit prompt and the settings
// application in front are never judged (the tick ignores them, so no door can come of them) and
// Leave never hides them, while an ordinary application beside them is judged and hidden.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/engine/intake/FrontmostRouting.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "support/ProcessFakes.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;
using testing::VirtualDisplay;

class SessionInterface : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_EQ(display_->failure(), "");
        fs::create_directories(data_ / "applications");
        // GNOME's settings application, matched to its window by its class.
        std::ofstream(data_ / "applications/org.gnome.Settings.desktop")
            << "[Desktop Entry]\nType=Application\nName=Settings\nExec=gnome-control-center\n"
               "StartupWMClass=gnome-control-center\n";
        std::ofstream(data_ / "applications/org.example.Arcade.desktop")
            << "[Desktop Entry]\nType=Application\nName=Arcade\nExec=arcade\n"
               "StartupWMClass=Arcade\nCategories=Game;ArcadeGame;\n";
        std::string failure;
        workspace_ =
            X11Workspace::open(loop_, launcher_, {display_->name(), {data_.string()}}, &failure);
        ASSERT_TRUE(workspace_) << failure;
        leaveDesktop_ = std::make_unique<LeaveDesktop>(LeaveDesktop::Environment{
            *workspace_, accessibility_, loop_, std::make_shared<ThreadWorkQueue>("test.leave"),
            log_, std::string("lumivex")});
        performer_ = std::make_unique<DesktopLeavePerformer>(DesktopLeavePerformer::Environment{
            *leaveDesktop_, log_, [this] { return loop_.now(); }});
        std::promise<void> running;
        loop_.post([&running] { running.set_value(); });
        thread_ = std::thread([this] { loop_.run(); });
        running.get_future().wait();
    }
    void TearDown() override {
        if (thread_.joinable()) {
            loop_.quit();
            thread_.join();
        }
        performer_.reset();
        leaveDesktop_.reset();
        workspace_.reset();
        display_.reset();
    }

    std::optional<RunningApplication> front() { return workspace_->frontmostApplication(); }

    // Leave of the application in front, on the main loop, as the dispatcher asks for it.
    void leave(const RunningApplication& app) {
        const LeaveRequest request{
            app.bundleIdentifier, app.localizedName, std::nullopt, app.pid, {}, true};
        loop_.post([this, request] { performer_->performLeave(request); });
    }

    bool hidden(pid_t pid) {
        for (const auto& app : workspace_->runningApplications()) {
            if (app.pid == pid) return app.hidden;
        }
        return false;
    }

    std::unique_ptr<VirtualDisplay> display_;
    testing::TempFolder temp_{"lumivex-session"};
    fs::path data_ = temp_.path;
    RealMainLoop loop_;
    std::thread thread_;
    FakeProcessLauncher launcher_;
    SimulatedAccessibility accessibility_;
    MemoryLog log_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<LeaveDesktop> leaveDesktop_;
    std::unique_ptr<DesktopLeavePerformer> performer_;
};

TEST_F(SessionInterface, PanelsPromptsAndSettingsAreNeverJudgedNorHidden) {
    struct Case {
        std::string className;
        std::string title;
        std::string reported;  // the identity the workspace delivers and Leave names
    };
    const Case cases[] = {
        {"Xfce4-panel", "xfce4-panel", "Xfce4-panel"},
        {"Polkit-gnome-authentication-agent-1", "Authenticate",
         "Polkit-gnome-authentication-agent-1"},
        {"gnome-control-center", "Accessibility", "org.gnome.Settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        auto window = display_->showWindow(c.className, c.title, "session");
        ASSERT_TRUE(window.id);
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
            const auto app = front();
            return app && app->pid == window.pid;
        }));
        const auto app = *front();
        EXPECT_EQ(app.bundleIdentifier.value_or(app.localizedName.value_or("")), c.reported);
        EXPECT_EQ(frontmostRouting::route(app.bundleIdentifier, app.localizedName.value_or(""),
                                          std::nullopt),
                  FrontmostApplicationRoute::ignore);

        leave(app);
        const std::string refused = "leave: refused system UI target " + c.reported;
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return log_.contains(refused); }))
            << ::testing::PrintToString(log_.lines());
        EXPECT_FALSE(hidden(window.pid));
        EXPECT_EQ(front()->pid, window.pid);
    }

    // An ordinary application beside them is judged, and Leave hides it.
    auto arcade = display_->showWindow("Arcade", "Arcade", "game");
    ASSERT_TRUE(arcade.id);
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
        const auto app = front();
        return app && app->pid == arcade.pid;
    }));
    const auto app = *front();
    EXPECT_EQ(app.bundleIdentifier, "org.example.Arcade");
    EXPECT_EQ(
        frontmostRouting::route(app.bundleIdentifier, app.localizedName.value_or(""), std::nullopt),
        FrontmostApplicationRoute::observe);
    leave(app);
    EXPECT_TRUE(VirtualDisplay::waitUntil([&] { return hidden(arcade.pid); }))
        << ::testing::PrintToString(log_.lines());
}

}  // namespace
}  // namespace lumivex
