// The accurate tier's work off the main thread as the client goes: the head's loading on the
// client's queue, and the children's watchers.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "AccurateFixtures.h"

namespace lumivex {
namespace {

using testing::ClientRig;

bool toldToEnd(const ClientRig& rig) {
    const auto child = rig.launcher.lastChild();
    if (!child) return false;
    const auto received = child->signalsReceived();
    return std::find(received.begin(), received.end(), SIGTERM) != received.end();
}

// The head is read from the owner's file system: a client that goes while it loads returns from
// its end only once the load is over, so the owner may then let its file system go.
TEST(EmbeddingClientThreads, AClientThatGoesWhileItsHeadLoadsWaitsForTheLoad) {
    ClientRig rig;
    rig.queue = std::make_shared<ThreadWorkQueue>(EmbeddingClient::queueLabel);
    std::atomic<bool> loading{false};
    std::atomic<bool> ownerOn{false};
    std::atomic<bool> loaded{false};
    rig.duringHeadLoad = [&] {
        loading = true;
        // The client's end tells its server to end first, then waits for the work under way.
        while (!toldToEnd(rig)) std::this_thread::yield();
        // An end that did not wait would be over now: the owner would go on meanwhile.
        for (int i = 0; i < 100'000 && !ownerOn; ++i) std::this_thread::yield();
        loaded = true;
    };
    rig.make();
    rig.client->start([](StartOutcome) {});
    rig.loop.runUntilIdle();  // the model check answers; the server starts and its wait queues
    while (!loading) std::this_thread::yield();

    bool loadedWhenTheEndReturned = false;
    std::thread owner([&] {
        rig.client.reset();
        loadedWhenTheEndReturned = loaded;
        ownerOn = true;
    });
    owner.join();
    EXPECT_TRUE(loadedWhenTheEndReturned);
    EXPECT_EQ(rig.headLoads, 1);
}

// A child's watcher sees its exit on a thread of its own, which may come after the client (and
// the app's log with the file system under it) has gone: it then writes nothing.
TEST(EmbeddingClientThreads, AChildsExitSeenAfterTheClientWentWritesNothing) {
    ClientRig rig;
    rig.launcher.onLaunch = [](FakeChildProcess& child) { child.setEndsOn({}); };
    rig.make();
    const auto outcomes = rig.startAndSettle();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_EQ(outcomes.front().kind, StartOutcome::Kind::started);
    const auto child = rig.launcher.lastChild();
    rig.client.reset();
    ASSERT_TRUE(child->isRunning());  // told to end, and not ended yet
    rig.log->clear();

    std::thread watcher([&] { child->exit(ProcessExit{false, 0}); });
    watcher.join();
    EXPECT_TRUE(rig.log->lines().empty());
    rig.loop.advance(60);  // the grace's end finds the child gone
    EXPECT_TRUE(rig.log->lines().empty());
}

}  // namespace
}  // namespace lumivex
