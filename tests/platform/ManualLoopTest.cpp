#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

TEST(ManualLoop, PostRunsLaterNeverInline) {
    ManualLoop loop;
    bool ran = false;
    loop.post([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    EXPECT_TRUE(ran);
}

TEST(ManualLoop, TimersFireInDeadlineOrderAndSameDeadlineFirstInFirstOut) {
    ManualLoop loop;
    std::vector<std::string> order;
    const Date start = loop.now();
    std::vector<Date> firedAt;
    loop.postAfter(5, [&] {
        order.push_back("5a");
        firedAt.push_back(loop.now());
    });
    loop.postAfter(1, [&] {
        order.push_back("1");
        firedAt.push_back(loop.now());
    });
    loop.postAfter(5, [&] { order.push_back("5b"); });
    loop.postAt(start + 3, [&] {
        order.push_back("wall3");
        firedAt.push_back(loop.now());
    });
    loop.advance(4.999);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "wall3"}));
    loop.advance(0.001);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "wall3", "5a", "5b"}));
    // Each task saw the clock at its own deadline.
    EXPECT_DOUBLE_EQ(firedAt[0] - start, 1);
    EXPECT_DOUBLE_EQ(firedAt[1] - start, 3);
    EXPECT_DOUBLE_EQ(firedAt[2] - start, 5);
}

TEST(ManualLoop, CancelledTaskNeverRuns) {
    ManualLoop loop;
    int runs = 0;
    auto handle = loop.postAfter(2, [&] { ++runs; });
    EXPECT_TRUE(handle.isActive());
    handle.cancel();
    EXPECT_FALSE(handle.isActive());
    loop.advance(10);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ManualLoop, RepeatingTimerKeepsItsPeriodUntilCancelled) {
    ManualLoop loop;
    const Date start = loop.now();
    std::vector<double> at;
    TaskHandle handle;
    handle = loop.repeat(2.0, 0.4, [&] {
        at.push_back(loop.now() - start);
        if (at.size() == 4) handle.cancel();
    });
    loop.advance(7);  // a task that takes no time must not drift the period
    EXPECT_EQ(at, (std::vector<double>{2, 4, 6}));
    EXPECT_TRUE(handle.isActive());
    loop.advance(10);
    EXPECT_EQ(at, (std::vector<double>{2, 4, 6, 8}));
    EXPECT_FALSE(handle.isActive());
}

TEST(ManualLoop, OneShotHandleIsInactiveAfterItRan) {
    ManualLoop loop;
    auto handle = loop.postAfter(1, [] {});
    loop.advance(1);
    EXPECT_FALSE(handle.isActive());
}

TEST(ManualLoop, WallJumpFiresWallTasksButNotMonotonicOnes) {
    ManualLoop loop;
    const Date start = loop.now();
    bool wall = false;
    bool mono = false;
    loop.postAt(start + 600, [&] { wall = true; });
    loop.postAfter(600, [&] { mono = true; });
    loop.jumpWall(3600);  // the machine slept for an hour
    EXPECT_TRUE(wall);
    EXPECT_FALSE(mono);
    EXPECT_DOUBLE_EQ(loop.now() - start, 3600);
    EXPECT_DOUBLE_EQ(loop.clock().elapsed(), 0);
    loop.advance(600);
    EXPECT_TRUE(mono);
}

TEST(ManualLoop, TasksPostedByTasksForNowRunInTheSameIdlePass) {
    ManualLoop loop;
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualLoop, TasksThatKeepPostingForNowFailFastButLongAdvancesDoNot) {
    ManualLoop loop;
    std::function<void()> again;
    std::size_t runs = 0;
    again = [&] {
        ++runs;
        loop.post(again);
    };
    loop.post(again);
    EXPECT_THROW(loop.runUntilIdle(), std::runtime_error);
    EXPECT_LE(runs, 10'001u);

    ManualLoop limited;
    limited.setRunawayLimit(50);
    std::size_t limitedRuns = 0;
    std::function<void()> more = [&] {
        ++limitedRuns;
        limited.postAfter(0, more);
    };
    limited.post(more);
    EXPECT_THROW(limited.advance(1), std::runtime_error);
    EXPECT_LE(limitedRuns, 51u);

    // Time moving on is no runaway: a two-second timer for a day runs 43,200 times.
    ManualLoop steady;
    std::size_t ticks = 0;
    auto timer = steady.repeat(2, 0, [&] { ++ticks; });
    steady.advance(86'400);
    EXPECT_EQ(ticks, 43'200u);
}

}  // namespace
}  // namespace lumivex
