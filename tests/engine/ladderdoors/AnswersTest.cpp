// The ladder tick, discharge and the three answers at the door.
#include "DoorFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

TEST_F(DoorTest, AbandonedDoorIsDischargedSixHundredSecondsAfterTheTickSawItAway) {
    strong();
    lookAway();
    ASSERT_FALSE(memory.attentionRuns.at("Social Media").isOpen());
    ladder->advanceAmbientLadder(now());
    const Date armedAt = now();
    EXPECT_EQ(memory.doorDischargeDeadline.at("Social Media"), armedAt + 600);
    loop.advanceTo(armedAt + 599);
    ladder->advanceAmbientLadder(now());
    EXPECT_TRUE(latched());
    loop.advanceTo(armedAt + 600);
    ladder->advanceAmbientLadder(now());
    EXPECT_FALSE(latched());
    EXPECT_EQ(choice(), nullptr);
    EXPECT_TRUE(rows(StoredScopedState::Kind::doorLatch).empty());
    const auto resolved = events(BetaEventKind::doorResolved);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved.front().source, BetaEventSource::system);
    EXPECT_EQ(resolved.front().outcome, BetaEventOutcome::leftTarget);
    // The ladder event is when the tick first found the person away: the next door's words
    // ("You were here … ago") count from there, not from the discharge.
    EXPECT_EQ(memory.lastLadderEventAt.at("Social Media"), armedAt);
}

// Two latches whose discharges fall due on one tick: the first one's answer changes the runs, and
// the one after it (later in key order) is still found and discharged.
TEST_F(DoorTest, EveryDischargeDueOnOneTickIsResolved) {
    strong();
    lookAway();
    memory.attentionRuns["Shopping"];
    memory.doorRequired["Shopping"] = true;
    memory.doorDischargeDeadline["Shopping"] = now();
    memory.doorDischargeDeadline["Social Media"] = now();
    ladder->advanceAmbientLadder(now());
    EXPECT_FALSE(latched("Shopping"));
    EXPECT_FALSE(latched("Social Media"));
    EXPECT_TRUE(memory.doorDischargeDeadline.empty());
    EXPECT_FALSE(memory.attentionRuns.at("Social Media").isOpen());
}

TEST_F(DoorTest, StrongSampleCancelsTheDischargeAndStalenessArmsItOnTheSameTick) {
    strong();
    // No further samples: the run goes stale and the same tick arms the discharge.
    loop.advance(AttentionRun::stalenessLimit(interval) + 1);
    ladder->advanceAmbientLadder(now());
    EXPECT_FALSE(memory.attentionRuns.at("Social Media").isOpen());
    ASSERT_TRUE(memory.doorDischargeDeadline.contains("Social Media"));
    strong();
    EXPECT_FALSE(memory.doorDischargeDeadline.contains("Social Media"));
    loop.advance(601);
    ladder->advanceAmbientLadder(now());
    EXPECT_TRUE(latched());
}

TEST_F(DoorTest, LeaveClearsTheLatchStampsTheLeaveAndWritesItsEvent) {
    strong();
    answerLeave();
    EXPECT_FALSE(latched());
    EXPECT_EQ(memory.lastExplicitLeaveAt.at("Social Media"), now());
    EXPECT_FALSE(memory.attentionRuns.at("Social Media").isOpen());
    EXPECT_TRUE(rows(StoredScopedState::Kind::doorLatch).empty());
    const auto resolved = events(BetaEventKind::doorResolved);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved.front().source, BetaEventSource::userAction);
    EXPECT_EQ(resolved.front().outcome, BetaEventOutcome::leftTarget);
}

TEST_F(DoorTest, ContinueKeepsTheRunOpenWithNothingBankedAndRemembersTheHost) {
    strong();
    loop.advance(2);
    strong();
    ASSERT_GT(memory.attentionRuns.at("Social Media").banked, 0);
    answerContinue();
    const auto& run = memory.attentionRuns.at("Social Media");
    EXPECT_TRUE(run.isOpen());
    EXPECT_EQ(run.banked, 0);
    EXPECT_EQ(memory.observedHosts.at("Social Media").hosts, std::set<std::string>{"x.com"});
    EXPECT_EQ(memory.observedHosts.at("Social Media").until, now() + 600);
    EXPECT_EQ(events(BetaEventKind::doorResolved).back().outcome,
              BetaEventOutcome::continuedIntentionally);
}

TEST_F(DoorTest, WrongCallExemptsTheWindowTheDoorWasRaisedOnForADay) {
    strong("x.com");
    loop.advance(2);
    strong("instagram.example");  // same category, sampled after the raise
    answerWrongCall();
    EXPECT_FALSE(latched());
    EXPECT_TRUE(memory.lastLadderEventAt.empty());
    EXPECT_TRUE(rows(StoredScopedState::Kind::leaveMemory).empty());
    EXPECT_EQ(events(BetaEventKind::doorResolved).back().outcome, BetaEventOutcome::wrongCall);
    ASSERT_EQ(rows(StoredScopedState::Kind::doorExemption).size(), 1u);
    EXPECT_TRUE(memory.doorExemptUntil.contains(exemptionString("Social Media", "x.com")));

    // Past the policy's own recovery notice and its short suppression.
    dispatcher.handleIntervention(InterventionAction::recoveryFinished());
    lookAway();
    loop.advance(InterventionPolicy::kWrongCallSuppression);
    strong("x.com");
    EXPECT_FALSE(latched());
    EXPECT_TRUE(memory.lastLadderEventAt.empty());
    lookAway();
    loop.advance(120);
    strong("instagram.example");
    EXPECT_TRUE(latched());
    // After the wrong call the key's memory was cleared: a first contact, not an owed door.
    EXPECT_EQ(choice()->reason, DadiReason::firstContact());

    loop.advance(86'400);
    EXPECT_FALSE(ladder->isExempt("Social Media", "x.com", now()));
}

}  // namespace
}  // namespace lumivex::testing
