// Leave on a real Leave queue as the app quits: work the engine queued and that had not run when
// the engine went acts on nothing of the desktop.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"

namespace lumivex {
namespace {

constexpr std::int32_t kFirefoxPid = 4242;
constexpr std::int32_t kGamePid = 77;
constexpr std::uint32_t kWindow = 0x1200007;
const std::string kFeed = "Feed \xE2\x80\x94 Mozilla Firefox";

// The desktop a Leave by key and a Leave by hiding would act on, and the Leave queue.
struct LeaveOnThreads {
    ManualLoop loop;
    SimulatedDesktop desktop{loop};
    MemoryLog log;
    std::shared_ptr<ThreadWorkQueue> queue = std::make_shared<ThreadWorkQueue>("lumivex.leave");

    LeaveOnThreads() {
        desktop.addApplication(kFirefoxPid, "firefox-esr", "Firefox ESR");
        desktop.addApplication(kGamePid, "com.example.game", "Game");
        // A page whose tab the close-tab key would close: another tab behind it, the keyboard in
        // its window, its address on the bus.
        desktop.workspace->setClosesTabsByKey(true);
        desktop.workspace->setFrontTab(kFirefoxPid, Workspace::FrontTab{kWindow, kFeed});
        desktop.workspace->setTabsBehind(kFirefoxPid, {"Docs \xE2\x80\x94 Mozilla Firefox"});
        desktop.workspace->setKeyboardFocus(kWindow);
        auto window = SimulatedAccessibility::element("AXWindow");
        window->set("AXTitle", kFeed);
        auto tabs = window->add(SimulatedAccessibility::element("AXToolbar"))
                        ->add(SimulatedAccessibility::element("AXTabGroup"));
        for (int i = 0; i < 2; ++i) tabs->add(SimulatedAccessibility::element("AXRadioButton"));
        window->add(SimulatedAccessibility::element("AXWebArea"));
        window->add(SimulatedAccessibility::element("AXWebArea"))
            ->set("AXURL", AXURL{"https://feed.example/"});
        desktop.accessibility->setFocusedWindow(kFirefoxPid, window);
    }

    // Asks for both Leaves while the queue is busy; the engine goes (or stays) before the queue
    // gets to them, and then the queue runs everything it was given.
    void leaveWhileBusy(bool engineGoes) {
        std::promise<void> release;
        queue->async([released = release.get_future().share()] { released.wait(); });
        auto leaveDesktop = std::make_unique<LeaveDesktop>(
            LeaveDesktop::Environment{*desktop.workspace, *desktop.accessibility, loop, queue, log,
                                      std::string("lumivex"), 0, 0});
        auto performer = std::make_unique<DesktopLeavePerformer>(
            DesktopLeavePerformer::Environment{*leaveDesktop, log, [this] { return loop.now(); }});
        performer->performLeave({std::string("firefox-esr"),
                                 std::string("Firefox ESR"),
                                 std::string("feed.example"),
                                 kFirefoxPid,
                                 {},
                                 false,
                                 Workspace::FrontTab{kWindow, kFeed}});
        performer->performLeave({std::string("com.example.game"),
                                 std::string("Game"),
                                 std::nullopt,
                                 kGamePid,
                                 {},
                                 true});
        if (engineGoes) {
            performer.reset();
            leaveDesktop.reset();
        }
        // The queue runs everything it was given; what it hands back then runs on the loop.
        auto drained = std::make_shared<std::promise<void>>();
        auto done = drained->get_future();
        queue->async([drained] { drained->set_value(); });
        release.set_value();
        done.wait();
        loop.runUntilIdle();
    }
    bool gameHidden() const {
        for (const auto& app : desktop.workspace->runningApplications()) {
            if (app.pid == kGamePid) return app.hidden;
        }
        return false;
    }
};

TEST(LeaveThreads, LeaveWorkStillQueuedWhenTheEngineGoesActsOnNothing) {
    LeaveOnThreads rig;
    rig.leaveWhileBusy(/*engineGoes=*/true);
    EXPECT_TRUE(rig.desktop.workspace->closeTabKeysSent().empty());
    EXPECT_FALSE(rig.gameHidden());
    EXPECT_TRUE(rig.log.lines().empty());
}

// The same Leaves with the engine still there: the key goes out and the game is hidden.
TEST(LeaveThreads, LeaveWorkQueuedWhileTheEngineStaysActs) {
    LeaveOnThreads rig;
    rig.leaveWhileBusy(/*engineGoes=*/false);
    EXPECT_EQ(rig.desktop.workspace->closeTabKeysSent().size(), 1u);
    EXPECT_TRUE(rig.gameHidden());
}

}  // namespace
}  // namespace lumivex
