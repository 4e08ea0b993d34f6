// Work off the main thread and its owner's end, on real threads: the shared guard, and the serial
// queue that such work runs on.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "lumivex/platform/loop/WorkLife.h"
#include "lumivex/platform/loop/WorkQueue.h"

namespace lumivex {
namespace {

void waitFor(const std::atomic<bool>& flag) {
    while (!flag) std::this_thread::yield();
}

TEST(WorkLife, TurnsAwayWorkOnceClosingAndWaitsForTheWorkInside) {
    const auto life = WorkLife::make();
    std::atomic<bool> inside{false};
    std::atomic<bool> left{false};
    bool turnedAwayWhileInside = false;
    std::thread work([&, life] {
        auto stay = life->enter();
        EXPECT_TRUE(static_cast<bool>(stay));
        inside = true;
        // Stays until the end has begun: the end must wait for it.
        while (!life->closing()) std::this_thread::yield();
        // Work that comes now is turned away, even from a thread that is inside already.
        turnedAwayWhileInside = !life->enter();
        left = true;
        stay.leave();
    });
    waitFor(inside);
    life->close();
    EXPECT_TRUE(left);  // the end returned only once the work had left
    work.join();
    EXPECT_TRUE(turnedAwayWhileInside);
    EXPECT_FALSE(static_cast<bool>(life->enter()));
    EXPECT_TRUE(life->closing());
    life->close();  // again: nothing inside, nothing to wait for
}

TEST(WorkLife, AnEndWaitsForEveryPieceOfWorkInsideAndNoneThatLeft) {
    const auto life = WorkLife::make();
    constexpr int kWorkers = 4;
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    {
        // Work that came and went before the end holds nothing up.
        const auto early = life->enter();
        ASSERT_TRUE(static_cast<bool>(early));
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&, life] {
            const auto stay = life->enter();
            ++entered;
            while (!life->closing()) std::this_thread::yield();
            ++left;
        });
    }
    while (entered < kWorkers) std::this_thread::yield();
    life->close();
    EXPECT_EQ(left, kWorkers);
    for (auto& w : workers) w.join();
}

// A job may hold the last reference to its own queue (a client whose queued work outlived it):
// letting go of it there cannot join the queue's thread from itself.
TEST(ThreadWorkQueue, WorkThatLetsGoOfItsOwnQueueLastEndsItThere) {
    enum class Hold { inTheWork, inWhatTheWorkCarries };
    for (const Hold hold : {Hold::inTheWork, Hold::inWhatTheWorkCarries}) {
        SCOPED_TRACE(hold == Hold::inTheWork ? "dropped by the work" : "dropped with the work");
        auto slot = std::make_shared<std::shared_ptr<ThreadWorkQueue>>(
            std::make_shared<ThreadWorkQueue>("lumivex.test.own-end"));
        std::promise<void> go;
        auto gone = go.get_future().share();
        auto after = std::make_shared<std::promise<void>>();
        auto afterDone = after->get_future();
        if (hold == Hold::inTheWork) {
            (*slot)->async([slot, gone] {
                gone.wait();
                slot->reset();  // the last reference, let go of while the work runs
            });
        } else {
            (*slot)->async([queue = *slot, gone] { gone.wait(); });
        }
        // Queued behind it: the queue still finishes what it was given.
        (*slot)->async([after] { after->set_value(); });
        if (hold == Hold::inWhatTheWorkCarries) slot->reset();
        go.set_value();
        afterDone.wait();
    }
}

TEST(ThreadWorkQueue, AnEndFromElsewhereFinishesTheQueuedWorkThenJoins) {
    std::atomic<int> ran{0};
    {
        ThreadWorkQueue queue("lumivex.test.end");
        for (int i = 0; i < 50; ++i) queue.async([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 50);
}

}  // namespace
}  // namespace lumivex
