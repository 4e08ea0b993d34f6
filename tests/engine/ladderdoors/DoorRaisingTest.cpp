// Door raising: the latch, the runaway fuse and the escalation's refusals.
#include "DoorFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

TEST_F(DoorTest, FirstContactRaisesLatchesAndWritesOneEvent) {
    strong();
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->target.rawValue, "Social Media");
    EXPECT_EQ(choice()->reason, DadiReason::firstContact());
    EXPECT_TRUE(latched());
    EXPECT_EQ(memory.doorRaisedAt.at("Social Media"), now());
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    const auto event = events(BetaEventKind::doorRaisedOnFirstContact).front();
    EXPECT_EQ(event.source, BetaEventSource::system);
    EXPECT_EQ(event.outcome, BetaEventOutcome::presented);
    EXPECT_EQ(event.scope, ambientScope("Social Media"));
    ASSERT_EQ(rows(StoredScopedState::Kind::doorLatch).size(), 1u);
    EXPECT_EQ(memory.lastLadderEventAt.at("Social Media"), now());
    ASSERT_TRUE(dispatcher.interruption);
    EXPECT_EQ(dispatcher.interruption->identity.host, "x.com");
    EXPECT_THAT(lines(), Contains("door raise identity: bundle=firefox-esr app=Firefox ESR "
                                  "host=x.com pid=unresolved"));
}

TEST_F(DoorTest, LatchedDoorIsReconfirmedWithoutEventAndTheCheckpointMoves) {
    strong();
    const Date raised = now();
    loop.advance(2);
    strong();
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 0);
    auto latch = rows(StoredScopedState::Kind::doorLatch);
    ASSERT_EQ(latch.size(), 1u);
    EXPECT_EQ(latch.front().startedAt, raised);
    // A tick later the stored checkpoint waits; a minute on it moves.
    EXPECT_EQ(latch.front().checkpointAt, raised);
    loop.advance(58);
    strong();
    latch = rows(StoredScopedState::Kind::doorLatch);
    EXPECT_EQ(latch.front().startedAt, raised);
    EXPECT_EQ(latch.front().checkpointAt, now());
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_EQ(memory.lastLadderEventAt.at("Social Media"), raised);
}

// Raises `n` doors for the target's scope, one a minute, ending just now.
void recordRaises(DoorTest& t, BetaEventStore& store, ManualLoop& loop, int n, EventScope scope) {
    (void)t;
    for (int i = 0; i < n; ++i) {
        store.record({.kind = BetaEventKind::doorRaisedOnFirstContact,
                      .scope = scope,
                      .source = BetaEventSource::system,
                      .outcome = BetaEventOutcome::presented});
        loop.advance(60);
    }
}

TEST_F(DoorTest, RunawayFuseSpacesDoorsAfterTwelveRaisesADay) {
    struct Case {
        int earlier;
        TimeInterval sinceLast;
        bool raised;
    };
    const Case cases[] = {{11, 30, true}, {12, 119, false}, {12, 120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.earlier << " earlier, " << c.sinceLast << " s");
        launch();
        rebuild();
        dispatcher.policy = InterventionPolicy{};
        loop.advance(86'400);  // each case on a day of its own
        recordRaises(*this, *store, loop, c.earlier, ambientScope("Social Media"));
        // Other targets' raises and yesterday's do not count.
        recordRaises(*this, *store, loop, 3, ambientScope("Shopping"));
        memory.lastDoorRaiseAt["Social Media"] = now() - c.sinceLast;
        memory.doorEvidence = DoorEvidence{generation, "Social Media", TargetIdentity{}, now()};
        EXPECT_EQ(ladder->doorRaisesToday("Social Media", now()), c.earlier);
        ladder->raiseOrConfirmDoor("Social Media", "Social Media", DadiReason::firstContact(), true,
                                   now(), now());
        EXPECT_EQ(latched(), c.raised);
        EXPECT_EQ(choice() != nullptr, c.raised);
    }
}

TEST_F(DoorTest, RaisesOfEarlierDaysDoNotCount) {
    recordRaises(*this, *store, loop, 12, ambientScope("Social Media"));
    loop.advance(86'400);
    memory.lastDoorRaiseAt["Social Media"] = now() - 10;
    EXPECT_EQ(ladder->doorRaisesToday("Social Media", now()), 0);
    strong();
    EXPECT_TRUE(latched());
}

TEST_F(DoorTest, EscalationIsRefusedWithoutCurrentEvidence) {
    auto s = sample("Social Media", "x.com");
    s.sample.reset();
    ladder->ambientCheck(s);
    EXPECT_FALSE(latched());
    EXPECT_EQ(choice(), nullptr);
    EXPECT_TRUE(rows(StoredScopedState::Kind::doorLatch).empty());

    // Evidence of an older generation is not current either.
    memory.doorEvidence = DoorEvidence{generation - 1, "Social Media", TargetIdentity{}, now()};
    EXPECT_FALSE(ladder->escalateDoor("Social Media", DadiReason::firstContact(), now()));
}

TEST_F(DoorTest, RaiseWhileAnotherTargetsChoiceIsOpenChangesNothing) {
    // The open door's own window stays in front (the page read as another category): see
    // UndrawnDoorTest for a door whose window has left the front.
    sourcePid = 501;
    frontmostPid = 501;
    intent->setAmbient("Shopping", true);
    strong("shop.example", "Shopping");
    ASSERT_EQ(choice()->target.rawValue, "Shopping");
    loop.advance(2);
    strong("shop.example");
    EXPECT_EQ(choice()->target.rawValue, "Shopping");
    EXPECT_FALSE(latched("Social Media"));
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
}

TEST_F(DoorTest, EscalationWithinFiveSecondsOfTheLeaveDuringItsHoldIsDeferredAndLogged) {
    strong();
    answerLeave();
    ASSERT_TRUE(dispatcher.policy.holdUntil.contains("Social Media"));
    loop.advance(4.6);
    memory.doorEvidence = DoorEvidence{generation, "Social Media", TargetIdentity{}, now()};
    EXPECT_FALSE(ladder->escalateDoor("Social Media", DadiReason::recentContact(0), now()));
    EXPECT_THAT(lines(), Contains("door raise deferred: 4s since the Leave, inside the 5s "
                                  "settling window"));
    loop.advance(0.5);
    memory.doorEvidence = DoorEvidence{generation, "Social Media", TargetIdentity{}, now()};
    EXPECT_TRUE(ladder->escalateDoor("Social Media", DadiReason::recentContact(0), now()));
}

TEST_F(DoorTest, RaiseDuringAHoldRecloseItWithoutADoorRaiseEvent) {
    strong();
    answerLeave();
    loop.advance(120);
    lookAway();  // the person went elsewhere: the page left in place is left
    strong();    // a new contact after the Leave: the owed door, during the hold
    ASSERT_NE(choice(), nullptr);
    EXPECT_TRUE(latched());
    EXPECT_EQ(count(BetaEventKind::doorRaisedAfterLeave), 0);
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_THAT(lines().back(), HasSubstr("door raise identity:"));
}

}  // namespace
}  // namespace lumivex::testing
