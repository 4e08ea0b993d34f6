#include "lumivex/present/shell/WorkGuardLifecycle.h"

#include <gtest/gtest.h>

#include "lumivex/platform/loop/ManualLoop.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

CommitmentCommand withoutCommitment(Date start, std::optional<Date> end) {
    return {WorkGuardContext::withoutCommitment(start, end)};
}

class WorkGuardLifecycleTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    Date now() const { return loop.now(); }

    WorkGuardLifecycle lifecycle{loop};
    int fired = 0;
    std::optional<std::optional<Date>> endSeenByAction;
    WorkGuardLifecycle::Action onEnd = [this] {
        ++fired;
        endSeenByAction = lifecycle.endsAt().get();
    };
};

TEST_F(WorkGuardLifecycleTest, AnEndAlreadyPastFiresOnTheNextTurnWithTheEndClearedFirst) {
    lifecycle.scheduleEnd(withoutCommitment(now() - 600, now() - 1), onEnd);
    EXPECT_EQ(fired, 0);  // never inside the call
    loop.runUntilIdle();
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(endSeenByAction.has_value());
    EXPECT_FALSE(endSeenByAction->has_value());
    // The start stays until the action cancels.
    EXPECT_EQ(lifecycle.startedAt().get(), now() - 600);
}

TEST_F(WorkGuardLifecycleTest, AStartWithoutAnEndArmsNothingAndCannotBeHeldOrMoved) {
    lifecycle.scheduleEnd(withoutCommitment(now(), std::nullopt), onEnd);
    EXPECT_EQ(lifecycle.startedAt().get(), now());
    lifecycle.holdEnd();
    lifecycle.rescheduleEnd(now() + 10);
    loop.advance(86400);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(lifecycle.endsAt().get());
}

TEST_F(WorkGuardLifecycleTest, MovingTheEndWhileACallbackIsQueuedFiresOnceAtTheNewEnd) {
    const Date start = now();
    lifecycle.scheduleEnd(withoutCommitment(start, start + 60), onEnd);
    loop.advance(30);
    lifecycle.rescheduleEnd(start + 120);
    loop.advance(40);  // past the first end
    EXPECT_EQ(fired, 0);
    loop.advance(49);
    EXPECT_EQ(fired, 0);
    loop.advance(1);
    EXPECT_EQ(fired, 1);
    loop.advance(600);
    EXPECT_EQ(fired, 1);
}

TEST_F(WorkGuardLifecycleTest, AHeldEndWaitsUntilAnAnswerMovesItAndArmsItAgain) {
    const Date start = now();
    lifecycle.scheduleEnd(withoutCommitment(start, start + 60), onEnd);
    lifecycle.holdEnd();
    EXPECT_TRUE(lifecycle.held());
    loop.advance(600);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(lifecycle.endsAt().get(), start + 60);
    lifecycle.rescheduleEnd(now() + 300);
    EXPECT_TRUE(lifecycle.armed());
    loop.advance(300);
    EXPECT_EQ(fired, 1);
}

TEST_F(WorkGuardLifecycleTest, CancelClearsBothTimesAndTheQueuedCallbackDoesNothing) {
    lifecycle.scheduleEnd(withoutCommitment(now(), now() + 60), onEnd);
    lifecycle.cancel();
    EXPECT_FALSE(lifecycle.endsAt().get());
    EXPECT_FALSE(lifecycle.startedAt().get());
    loop.advance(120);
    EXPECT_EQ(fired, 0);
}

TEST_F(WorkGuardLifecycleTest, TheEndIsOnTheWallClockSoTimeAsleepCounts) {
    lifecycle.scheduleEnd(withoutCommitment(now(), now() + 600), onEnd);
    loop.advance(100);
    loop.jumpWall(900);  // the machine slept; monotonic time stood still
    EXPECT_EQ(fired, 1);
}

TEST(WorkGuardLifecycleClock, ACallbackEarlyByTheLifecyclesClockArmsAgainForTheRest) {
    ManualLoop loop;
    TimeInterval lag = 0;
    WorkGuardLifecycle lifecycle(loop, [&] { return loop.now() - lag; });
    int fired = 0;
    const Date start = loop.now();
    lifecycle.scheduleEnd({WorkGuardContext::withoutCommitment(start, start + 60)},
                          [&] { ++fired; });
    lag = 5;  // the lifecycle's clock now runs five seconds behind the loop's
    loop.advance(60);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(lifecycle.armed());
    loop.advance(4);
    EXPECT_EQ(fired, 0);
    loop.advance(1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace lumivex
