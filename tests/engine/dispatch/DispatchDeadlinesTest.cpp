// The grant and hold deadlines on virtual time.
#include "DispatchFixture.h"

namespace lumivex::testing {
namespace {

class DispatchDeadlinesTest : public DispatchTest {
  protected:
    void grant(TimeInterval seconds, const InterventionTarget& target = kSocial) {
        openDoor(target);
        handle(InterventionAction::continueIntentionally("one reply", now(), seconds));
    }
    std::size_t expiries() const {
        return events(BetaEventKind::intentionalUseSessionExpired).size();
    }
};

TEST_F(DispatchDeadlinesTest, AGrantEndsAtItsDeadlineOnce) {
    grant(600);
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_DOUBLE_EQ(armed[0].delay, 600);
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 1u);
    EXPECT_EQ(fields->intentionalUseStatus.get(), (IntentionalUseStatus{kSocial, at(600)}));

    loop.advance(599.9);
    EXPECT_EQ(expiries(), 0u);
    loop.advance(0.1);
    EXPECT_EQ(expiries(), 1u);
    EXPECT_FALSE(fields->intentionalUseStatus.get());
    EXPECT_FALSE(dispatcher->intentionalUseDeadline());
    EXPECT_FALSE(dispatcher->scheduledIntentionalUseStatus());
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 2u);
    EXPECT_EQ(armed.size(), 1u);

    // A stale copy of the action finds its generation gone and does nothing.
    armed[0].action();
    EXPECT_EQ(expiries(), 1u);
}

TEST_F(DispatchDeadlinesTest, EndingEarlyCancelsTheDeadline) {
    grant(600);
    loop.advance(100);
    dispatcher->endIntentionalUse();
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 2u);
    EXPECT_FALSE(dispatcher->intentionalUseDeadline());

    // Had its task already started, it would find the generation stale.
    armed[0].action();
    loop.advance(600);
    EXPECT_EQ(expiries(), 0u);
    EXPECT_EQ(events(BetaEventKind::intentionalUseSessionEnded).size(), 1u);
}

TEST_F(DispatchDeadlinesTest, AnEarlyFireReArmsForTheRestUnderTheSameGeneration) {
    grant(600);
    const auto callbacksBefore = callbacks.size();
    loop.virtualClock().advance(599.8);
    armed[0].action();  // the work item ran 0.2 s early

    EXPECT_EQ(expiries(), 0u);
    EXPECT_EQ(callbacks.size(), callbacksBefore);  // nothing reached the policy
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_NEAR(armed[1].delay, 0.2, 1e-6);
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 1u);

    loop.runUntilIdle();
    loop.advance(0.2);
    EXPECT_EQ(expiries(), 1u);
}

TEST_F(DispatchDeadlinesTest, AnEndAlreadyPastIsArmedWithNoDelay) {
    openDoor(kSocial);
    // A grant stamped at an earlier time, so that it is over before it is armed.
    handle(InterventionAction::continueIntentionally("one reply", now() - 700, 600));
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].delay, 0);
    EXPECT_EQ(expiries(), 0u);
    loop.runUntilIdle();
    EXPECT_EQ(expiries(), 1u);
}

TEST_F(DispatchDeadlinesTest, UnchangedStepsDoNotReArm) {
    grant(600);
    handle(InterventionAction::leave(kNews, now()));
    const auto armedBefore = armed.size();
    const auto holdDeadline = dispatcher->holdDeadline();
    for (int i = 0; i < 3; ++i) {
        loop.advance(2);
        handle(InterventionAction::timeAdvanced(now()));
    }
    EXPECT_EQ(armed.size(), armedBefore);
    EXPECT_EQ(dispatcher->holdDeadline(), holdDeadline);
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 1u);
}

TEST_F(DispatchDeadlinesTest, TheEarliestHoldIsArmedAndTheLatestPublished) {
    const InterventionTarget games("Games & Gaming");
    const Date t0 = now();
    handle(InterventionAction::leave(kSocial, t0));  // "10:00"
    loop.advance(300);
    handle(InterventionAction::leave(kNews, now()));  // "10:05"
    EXPECT_EQ(fields->holdStatus.get(), (HoldStatus{kNews, t0 + 1200}));
    EXPECT_EQ(dispatcher->scheduledHoldExpiry(), t0 + 900);
    EXPECT_EQ(armed.size(), 1u);  // the later hold left the armed deadline alone

    // "09:58", added before 10:00, takes the deadline over.
    handle(InterventionAction::leave(games, t0 - 120));
    EXPECT_EQ(dispatcher->scheduledHoldExpiry(), t0 + 780);
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_DOUBLE_EQ(armed[1].delay, 480);

    loop.advanceTo(t0 + 780);
    EXPECT_FALSE(policy().holdUntil.contains(games));
    EXPECT_EQ(dispatcher->scheduledHoldExpiry(), t0 + 900);
    loop.advanceTo(t0 + 900);
    EXPECT_FALSE(policy().holdUntil.contains(kSocial));
    EXPECT_EQ(dispatcher->scheduledHoldExpiry(), t0 + 1200);
    EXPECT_EQ(fields->holdStatus.get(), (HoldStatus{kNews, t0 + 1200}));
    loop.advanceTo(t0 + 1200);
    EXPECT_FALSE(fields->holdStatus.get());
    EXPECT_FALSE(dispatcher->scheduledHoldExpiry());
    EXPECT_EQ(events(BetaEventKind::holdEnded).size(), 3u);
}

TEST_F(DispatchDeadlinesTest, DeadlinesAreCheckedAgainAfterTheScreensWake) {
    grant(600);
    handle(InterventionAction::leave(kNews, now()));
    // Asleep for a quarter of an hour: monotonic deadlines did not move on, the wall clock did.
    loop.jumpWall(1000);
    EXPECT_TRUE(fields->intentionalUseStatus.get());
    wake.emit();
    loop.runUntilIdle();
    EXPECT_FALSE(fields->intentionalUseStatus.get());
    EXPECT_FALSE(fields->holdStatus.get());
    EXPECT_EQ(expiries(), 1u);
}

}  // namespace
}  // namespace lumivex::testing
