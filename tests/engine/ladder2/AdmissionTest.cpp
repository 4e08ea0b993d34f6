// Strong-sample admission: contacts, owed doors, the Leave settling window, freshness.
#include "DoorFixture.h"

namespace lumivex::testing {
namespace {

// Opens a run whose door is refused (no window owner, so no evidence), then closes it.
void openRefusedAndClose(DoorTest& t, AttentionLadder& ladder, const AmbientSample& s) {
    auto blind = s;
    blind.sample.reset();
    ladder.ambientCheck(blind);
    (void)t;
}

TEST_F(DoorTest, ContactWindowIsSixtySeconds) {
    for (const TimeInterval gap : {59.0, 60.0}) {
        SCOPED_TRACE(gap);
        launch();
        rebuild();
        dispatcher.policy = InterventionPolicy{};
        intent->setAmbient("Social Media", true);
        openRefusedAndClose(*this, *ladder, sample("Social Media", "x.com"));
        loop.advance(2);
        lookAway();  // closed at the third clean sample
        const Date closed = *memory.attentionRuns.at("Social Media").closedAt;
        loop.advanceTo(closed + gap);
        strong();
        EXPECT_EQ(latched(), gap >= 60);
    }
}

TEST_F(DoorTest, NewContactWithinTheHourRaisesTheOwedDoorWithMinutesSinceTheLastEvent) {
    strong();
    answerContinue();
    dispatcher.policy.intentionalUseSession.reset();
    lookAway();
    loop.advance(50 * 60 - 6);
    strong();
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->reason, DadiReason::recentContact(50));
    EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 1);
    EXPECT_FALSE(memory.doorOwed.contains("Social Media"));
}

TEST_F(DoorTest, RefusedOwedDoorIsRetriedOnTheNextStrongSample) {
    intent->setAmbient("Shopping", true);
    memory.lastLadderEventAt["Social Media"] = now() - 600;
    // Another target's choice is open: the owed door is refused but stays owed.
    strong("shop.example", "Shopping");
    loop.advance(2);
    strong();
    EXPECT_TRUE(memory.doorOwed.contains("Social Media"));
    EXPECT_FALSE(latched());
    dispatcher.policy.phase = InterventionPhase::watching();
    loop.advance(2);
    strong();  // continues the run, but the door is owed
    EXPECT_TRUE(latched());
    EXPECT_EQ(choice()->reason, DadiReason::recentContact(10));
}

TEST_F(DoorTest, OwedDoorOlderThanAnHourLapses) {
    auto blind = sample("Social Media", "x.com");
    blind.sample.reset();
    ladder->ambientCheck(blind);  // opens the run; its first-contact door is refused
    memory.doorOwed["Social Media"] = now() - 3601;
    loop.advance(2);
    strong();
    EXPECT_FALSE(memory.doorOwed.contains("Social Media"));
    EXPECT_FALSE(latched());
}

TEST_F(DoorTest, StrongSamplesInsideTheLeaveSettlingWindowCountAsWeak) {
    strong();
    answerLeave();
    const auto& run = memory.attentionRuns.at("Social Media");
    loop.advance(3);
    strong();
    EXPECT_FALSE(latched());
    EXPECT_FALSE(run.isOpen());  // a weak sample never opens a run
    EXPECT_EQ(dispatcher.policy.phase.choice(), nullptr);
    loop.advance(2.5);
    strong();
    EXPECT_TRUE(latched());  // admitted: the owed door re-closes the hold
}

TEST_F(DoorTest, FreshnessWindowIsOneSecondAheadToFiveSecondsLate) {
    struct Case {
        TimeInterval receiptMinusCapture;
        bool admitted;
    };
    for (const auto& c : {Case{-1.0, true}, Case{-1.5, false}, Case{5.0, true}, Case{5.5, false}}) {
        SCOPED_TRACE(c.receiptMinusCapture);
        memory = LadderMemory{};
        auto s = sample("Social Media", "x.com");
        s.capturedAt = now() - c.receiptMinusCapture;
        ladder->admitStrong("Social Media", "Social Media", s.domain, s.bundleIdentifier, s.sample,
                            s.capturedAt, s.receivedAt);
        EXPECT_EQ(memory.attentionRuns.contains("Social Media"), c.admitted);
        dispatcher.policy = InterventionPolicy{};
    }
}

TEST_F(DoorTest, EmptyIdentityKeepsTheLastGuardedIdentity) {
    memory.lastGuardedIdentity["Social Media"] = "x.com";
    auto s = sample("Social Media", "");
    s.bundleIdentifier.reset();
    ladder->ambientCheck(s);
    EXPECT_EQ(memory.lastGuardedIdentity.at("Social Media"), "x.com");
}

}  // namespace
}  // namespace lumivex::testing
