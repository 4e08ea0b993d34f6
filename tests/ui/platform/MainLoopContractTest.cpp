#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "ui/UiTestSupport.h"

// What every MainLoop promises, run against the manual loop of tests and the loop on Qt's
// event loop. Both run on a virtual clock: the Qt loop's timer is re-armed after every move of
// the clock and served through Qt's own event processing.

namespace lumivex {
namespace {

struct ManualDriver {
    ManualLoop loop;
    MainLoop& main() { return loop; }
    void advance(TimeInterval seconds) { loop.advance(seconds); }
    void runUntilIdle() { loop.runUntilIdle(); }
    void jumpWall(TimeInterval seconds) { loop.jumpWall(seconds); }
};

struct QtDriver {
    VirtualClock clock{Date::fromUnix(1'800'000'000)};
    ui::QtMainLoop loop{clock};
    QtDriver() { ui::test::application(); }
    MainLoop& main() { return loop; }

    // Serves what is due now through Qt's event loop, until nothing is due.
    void runUntilIdle() {
        for (int i = 0; i < 1000; ++i) {
            loop.recheck();
            ui::test::processEvents(1);
            const double wake = loop.nextWakeIn();
            if (wake != 0.0) return;
        }
        FAIL() << "the Qt loop kept finding work due";
    }
    // Moves the clock from wake-up to wake-up, as real time would, serving each on the way.
    void advance(TimeInterval seconds) {
        const double target = clock.elapsed() + seconds;
        runUntilIdle();
        for (;;) {
            const double wake = loop.nextWakeIn();
            if (wake < 0 || clock.elapsed() + wake > target) break;
            clock.setElapsed(clock.elapsed() + wake);
            runUntilIdle();
        }
        clock.setElapsed(target);
        runUntilIdle();
    }
    void jumpWall(TimeInterval seconds) {
        clock.jumpWall(seconds);
        runUntilIdle();
    }
};

template <class Driver>
class MainLoopContract : public ::testing::Test {
  protected:
    Driver driver;
    MainLoop& loop() { return driver.main(); }
};

using Drivers = ::testing::Types<ManualDriver, QtDriver>;
class DriverNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, ManualDriver> ? "Manual" : "Qt";
    }
};
TYPED_TEST_SUITE(MainLoopContract, Drivers, DriverNames);

TYPED_TEST(MainLoopContract, PostNeverRunsInline) {
    bool ran = false;
    this->loop().post([&] { ran = true; });
    EXPECT_FALSE(ran);
    this->driver.runUntilIdle();
    EXPECT_TRUE(ran);
}

TYPED_TEST(MainLoopContract, SameDeadlineRunsFirstInFirstOutAcrossKinds) {
    std::vector<std::string> order;
    auto& loop = this->loop();
    const Date start = loop.now();
    loop.postAfter(5, [&] { order.push_back("5a"); });
    loop.postAfter(1, [&] { order.push_back("1"); });
    loop.postAt(start + 5, [&] { order.push_back("wall5"); });
    loop.postAfter(5, [&] { order.push_back("5b"); });
    loop.post([&] { order.push_back("now"); });
    this->driver.advance(4.999);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "1"}));
    this->driver.advance(0.001);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "1", "5a", "wall5", "5b"}));
}

TYPED_TEST(MainLoopContract, TasksSeeTheClockAtTheirDeadline) {
    auto& loop = this->loop();
    const Date start = loop.now();
    std::vector<double> at;
    loop.postAfter(2.5, [&] { at.push_back(loop.now() - start); });
    loop.postAfter(1, [&] { at.push_back(loop.now() - start); });
    this->driver.advance(10);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 1, 1e-9);
    EXPECT_NEAR(at[1], 2.5, 1e-9);
}

TYPED_TEST(MainLoopContract, CancelledTasksNeverRun) {
    auto& loop = this->loop();
    int runs = 0;
    auto later = loop.postAfter(2, [&] { ++runs; });
    auto wall = loop.postAt(loop.now() + 2, [&] { ++runs; });
    TaskHandle cancelledByEarlier = loop.postAfter(3, [&] { ++runs; });
    loop.postAfter(1, [&] { cancelledByEarlier.cancel(); });
    EXPECT_TRUE(later.isActive());
    later.cancel();
    later.cancel();  // idempotent
    wall.cancel();
    EXPECT_FALSE(later.isActive());
    this->driver.advance(10);
    EXPECT_EQ(runs, 0);
}

TYPED_TEST(MainLoopContract, RepeatKeepsItsPeriodUntilCancelledFromInside) {
    auto& loop = this->loop();
    const Date start = loop.now();
    std::vector<double> at;
    TaskHandle handle;
    handle = loop.repeat(2.0, 0, [&] {
        at.push_back(loop.now() - start);
        if (at.size() == 4) handle.cancel();
    });
    this->driver.advance(7);
    EXPECT_EQ(at, (std::vector<double>{2, 4, 6}));
    EXPECT_TRUE(handle.isActive());
    this->driver.advance(10);
    EXPECT_EQ(at, (std::vector<double>{2, 4, 6, 8}));
    EXPECT_FALSE(handle.isActive());
}

TYPED_TEST(MainLoopContract, RepeatWithToleranceIsNeverEarlyNorLaterThanItsTolerance) {
    auto& loop = this->loop();
    const Date start = loop.now();
    std::vector<double> at;
    auto handle = loop.repeat(2.0, 0.4, [&] { at.push_back(loop.now() - start); });
    this->driver.advance(9);
    handle.cancel();
    ASSERT_EQ(at.size(), 4u);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const double due = 2.0 * double(i + 1);
        EXPECT_GE(at[i], due - 1e-6);
        EXPECT_LE(at[i], due + 0.4 + 1e-6);
    }
}

TYPED_TEST(MainLoopContract, WallTaskFollowsAClockJumpAndMonotonicOnesKeepTheirPlace) {
    auto& loop = this->loop();
    const Date start = loop.now();
    bool wall = false;
    bool mono = false;
    loop.postAt(start + 600, [&] { wall = true; });
    loop.postAfter(600, [&] { mono = true; });
    this->driver.jumpWall(3600);  // the machine slept for an hour
    EXPECT_TRUE(wall);
    EXPECT_FALSE(mono);
    this->driver.advance(600);
    EXPECT_TRUE(mono);
}

TYPED_TEST(MainLoopContract, PostFromAnotherThreadRunsOnTheLoop) {
    auto& loop = this->loop();
    const auto loopThread = std::this_thread::get_id();
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            loop.post([&, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    this->driver.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, loopThread);
}

TYPED_TEST(MainLoopContract, TasksPostedByTasksStillRunInOrder) {
    auto& loop = this->loop();
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    this->driver.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace lumivex

namespace lumivex {
namespace {

TEST(QtMainLoop, ATolerantRepeatWaitsForATaskDueWithinItsToleranceAndAloneRunsOnTime) {
    QtDriver driver;
    auto& loop = driver.loop;
    const Date start = loop.now();
    std::vector<std::pair<std::string, double>> runs;
    auto handle = loop.repeat(2.0, 0.4, [&] { runs.emplace_back("tick", loop.now() - start); });
    loop.postAfter(2.3, [&] { runs.emplace_back("once", loop.now() - start); });
    driver.advance(4.1);
    handle.cancel();
    ASSERT_EQ(runs.size(), 3u);
    // One wake-up at 2.3 serves both: the tick 0.3 s late, within its tolerance.
    EXPECT_EQ(runs[0].first, "tick");
    EXPECT_NEAR(runs[0].second, 2.3, 1e-6);
    EXPECT_EQ(runs[1].first, "once");
    EXPECT_NEAR(runs[1].second, 2.3, 1e-6);
    // Alone, the next tick keeps its period.
    EXPECT_NEAR(runs[2].second, 4.0, 1e-6);
}

}  // namespace
}  // namespace lumivex
