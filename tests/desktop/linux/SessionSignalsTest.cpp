// Sleep, lock and session end from a private bus standing in for the system and session buses:
// the test's services own org.freedesktop.login1 and org.freedesktop.ScreenSaver on it.
#include "lumivex/desktop/linux/SessionSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SessionBus.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "support/PrivateDesktop.h"

namespace lumivex {
namespace {

using testing::SessionServices;

// logind's and the screensaver's buses; an empty address is a bus that is not there.
SessionSignals::Buses buses(const std::string& system, const std::string& session) {
    SessionSignals::Buses buses;
    buses.system = system;
    buses.session = session;
    return buses;
}

TEST(SessionSignals, LogindAndTheScreensaverBecomeWorkspaceSignalsOnceEach) {
    testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    SessionServices services(desktop.sessionAddress());
    ASSERT_TRUE(services.ready()) << services.why();

    ManualLoop loop;
    SimulatedWorkspace workspace;
    std::vector<std::string> events;
    std::vector<Subscription> keep;
    const auto note = [&](const char* what) { return [&events, what] { events.push_back(what); }; };
    keep.push_back(workspace.screensDidSleep.subscribe(note("sleep")));
    keep.push_back(workspace.screensDidWake.subscribe(note("wake")));
    keep.push_back(workspace.screenLocked.subscribe(note("locked")));
    keep.push_back(workspace.screenUnlocked.subscribe(note("unlocked")));
    keep.push_back(workspace.sessionWillEnd.subscribe(note("end")));

    // The one bus stands in for both.
    SessionSignals signals(loop, workspace,
                           buses(desktop.sessionAddress(), desktop.sessionAddress()));
    bool lookedUp = false;
    keep.push_back(signals.sessionLookedUp().subscribe([&] { lookedUp = true; }));
    const auto step = [&] {
        services.serve();
        loop.runUntilIdle();
    };
    ASSERT_TRUE(testing::waitUntil([&] { return lookedUp; }, std::chrono::seconds(10), step));
    EXPECT_EQ(signals.sessionPath(), SessionServices::kOurSession);
    EXPECT_EQ(
        signals.sources(),
        (std::vector<std::string>{"logind: sleep and session end", "screensaver: lock",
                                  "logind: lock of " + std::string(SessionServices::kOurSession)}));

    // logind and the screensaver reach us on different connections, whose messages may pass each
    // other: each step waits for its last effect before the next one starts.
    using Events = std::vector<std::string>;
    const auto reaches = [&](const Events& expected) {
        return testing::waitUntil([&] { return events.size() >= expected.size(); },
                                  std::chrono::seconds(10), step) &&
               events == expected;
    };
    services.sleep(true);
    services.sleep(true);  // told twice, emitted once
    services.sleep(false);
    services.lock(SessionServices::kOtherSession, true);  // another person's session
    services.lock(SessionServices::kOurSession, true);
    EXPECT_TRUE(reaches({"sleep", "wake", "locked"})) << ::testing::PrintToString(events);

    services.screenSaver(true);  // the same lock, seen by the screensaver
    services.screenSaver(false);
    EXPECT_TRUE(reaches({"sleep", "wake", "locked", "unlocked"}))
        << ::testing::PrintToString(events);

    services.lock(SessionServices::kOurSession, false);  // already unlocked
    // Another person's session ends: nothing. The sleep sent after it comes from logind too, on
    // the same connection, so once it has arrived so has the other session's end.
    services.removed(SessionServices::kOtherSession);
    services.sleep(true);
    EXPECT_TRUE(reaches({"sleep", "wake", "locked", "unlocked", "sleep"}))
        << ::testing::PrintToString(events);

    // This session's end, told twice, emitted once.
    services.removed(SessionServices::kOurSession);
    services.removed(SessionServices::kOurSession);
    services.sleep(false);  // the last word: everything before it has arrived
    EXPECT_TRUE(reaches({"sleep", "wake", "locked", "unlocked", "sleep", "end", "wake"}))
        << ::testing::PrintToString(events);
}

// Nothing reaches the workspace except through the main loop: a signal that has arrived waits
// for the loop's next turn, and none is handed on once the listener is gone.
TEST(SessionSignals, SignalsWaitForTheMainLoopAndStopWithTheListener) {
    testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    SessionServices services(desktop.sessionAddress());
    ASSERT_TRUE(services.ready()) << services.why();
    ManualLoop loop;
    SimulatedWorkspace workspace;
    int locks = 0;
    std::vector<Subscription> keep;
    keep.push_back(workspace.screenLocked.subscribe([&] { ++locks; }));
    {
        SessionSignals signals(loop, workspace, buses("", desktop.sessionAddress()));
        bool lookedUp = false;
        keep.push_back(signals.sessionLookedUp().subscribe([&] { lookedUp = true; }));
        ASSERT_TRUE(testing::waitUntil([&] { return lookedUp; }, std::chrono::seconds(10),
                                       [&] { loop.runUntilIdle(); }));
        services.screenSaver(true);
        // Arrived and posted, but not run: the loop has not turned.
        ASSERT_TRUE(
            testing::waitUntil([&] { return loop.pendingCount() > 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(locks, 0);
        loop.runUntilIdle();
        EXPECT_EQ(locks, 1);
        services.screenSaver(false);
        ASSERT_TRUE(
            testing::waitUntil([&] { return loop.pendingCount() > 0; }, std::chrono::seconds(10)));
    }
    loop.runUntilIdle();  // the unlock was posted before the listener went: dropped
    EXPECT_EQ(locks, 1);
}

TEST(SessionSignals, WithoutBusesNothingIsEmittedAndTheReasonIsKept) {
    ManualLoop loop;
    SimulatedWorkspace workspace;
    int emitted = 0;
    std::vector<Subscription> keep;
    keep.push_back(workspace.screenLocked.subscribe([&] { ++emitted; }));
    SessionSignals signals(loop, workspace,
                           buses("unix:path=/nonexistent/bus", "unix:path=/nonexistent/bus"));
    bool lookedUp = false;
    keep.push_back(signals.sessionLookedUp().subscribe([&] { lookedUp = true; }));
    ASSERT_TRUE(testing::waitUntil([&] { return lookedUp; }, std::chrono::seconds(10),
                                   [&] { loop.runUntilIdle(); }));
    const auto sources = signals.sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].rfind("logind: no system bus (", 0), 0U) << sources[0];
    EXPECT_EQ(sources[1], "screensaver: no session bus");
    EXPECT_TRUE(signals.sessionPath().empty());
    EXPECT_EQ(emitted, 0);
}

}  // namespace
}  // namespace lumivex
