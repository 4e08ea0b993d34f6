#include "EngineFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

class EngineDeletionTest : public EngineTest {
  protected:
    void fillMemory() {
        const Date t = loop.now();
        auto& ladder = ladderMemory();
        ladder.attentionRuns["Adult"].openSince = t;
        ladder.lastLadderEventAt["Adult"] = t;
        ladder.lastExplicitLeaveAt["Adult"] = t;
        ladder.doorRequired["Adult"] = true;
        ladder.doorRaisedAt["Adult"] = t;
        ladder.lastDoorRaiseAt["Adult"] = t;
        ladder.doorOwed["Adult"] = t;
        ladder.doorDischargeDeadline["Adult"] = t;
        ladder.doorExemptUntil["Adult|example.com"] = t;
        ladder.doorEvidence = DoorEvidence{};
        observation().sourcePid = 42;
        dispatcher->fields().pendingOutcomeStateID = Uuid::random();
        dispatcher->fields().intentionalUseStateID = Uuid::random();
    }
};

TEST_F(EngineDeletionTest, DeletingTheHistoryForgetsWhatItsRowsHeldButNotTheRuns) {
    e().start();
    fillMemory();
    const auto g = generation();
    store->deleteInterventionHistory();
    const auto& m = ladderMemory();
    const auto& dispatch = e().dispatcher();
    EXPECT_EQ(generation(), g + 1);
    EXPECT_EQ(dispatch.policy().activeObservationGeneration, g + 1);
    EXPECT_FALSE(m.doorEvidence);
    EXPECT_FALSE(observation().sourcePid);
    EXPECT_FALSE(dispatch.pendingOutcomeStateID());
    EXPECT_FALSE(dispatch.intentionalUseStateID());
    EXPECT_TRUE(m.lastLadderEventAt.empty());
    EXPECT_TRUE(m.doorRequired.empty());
    EXPECT_TRUE(m.doorOwed.empty());
    EXPECT_TRUE(m.doorRaisedAt.empty());
    EXPECT_TRUE(m.lastDoorRaiseAt.empty());
    EXPECT_TRUE(m.doorDischargeDeadline.empty());
    EXPECT_TRUE(m.doorExemptUntil.empty());
    EXPECT_EQ(m.attentionRuns.size(), 1u);
    EXPECT_EQ(m.lastExplicitLeaveAt.size(), 1u);
    // The hook steps the policy itself: the dispatcher is not asked to.
    EXPECT_EQ(dispatcher->count<InterventionAction::HistoryDeleted>(), 0);
    EXPECT_EQ(dispatcher->calls.back(), "syncHoldDeadline");
}

TEST_F(EngineDeletionTest, OnlyTheKindsNamedAreForgotten) {
    struct Case {
        Kind kind;
        std::vector<std::string> emptied;
    };
    const std::vector<Case> cases = {
        {Kind::doorLatch,
         {"doorRequired", "doorOwed", "doorRaisedAt", "lastDoorRaiseAt", "doorDischargeDeadline"}},
        {Kind::leaveMemory, {"lastLadderEventAt"}},
        {Kind::doorExemption, {"doorExemptUntil"}},
        {Kind::pendingOutcomeWindow, {"pendingOutcomeStateID"}},
        {Kind::intentionalUseSession, {"intentionalUseStateID"}},
        {Kind::leaveHold, {}},
        {Kind::holdCooldown, {}},
    };
    for (const auto& c : cases) {
        launch();
        fillMemory();
        e().historyDeleted({c.kind});
        const auto& m = ladderMemory();
        const auto& dispatch = e().dispatcher();
        const std::map<std::string, bool> present = {
            {"doorRequired", !m.doorRequired.empty()},
            {"doorOwed", !m.doorOwed.empty()},
            {"doorRaisedAt", !m.doorRaisedAt.empty()},
            {"lastDoorRaiseAt", !m.lastDoorRaiseAt.empty()},
            {"doorDischargeDeadline", !m.doorDischargeDeadline.empty()},
            {"lastLadderEventAt", !m.lastLadderEventAt.empty()},
            {"doorExemptUntil", !m.doorExemptUntil.empty()},
            {"pendingOutcomeStateID", dispatch.pendingOutcomeStateID().has_value()},
            {"intentionalUseStateID", dispatch.intentionalUseStateID().has_value()},
            {"attentionRuns", !m.attentionRuns.empty()},
            {"lastExplicitLeaveAt", !m.lastExplicitLeaveAt.empty()},
        };
        for (const auto& [name, there] : present) {
            const bool emptied =
                std::find(c.emptied.begin(), c.emptied.end(), name) != c.emptied.end();
            EXPECT_EQ(there, !emptied) << toRaw(c.kind) << ": " << name;
        }
        // Every call drops the door evidence and starts a new generation.
        EXPECT_FALSE(m.doorEvidence);
        EXPECT_FALSE(observation().sourcePid);
    }
}

TEST_F(EngineDeletionTest, DeletingWhileADoorIsShownHandsThePoliciesAnswerToThePresenter) {
    auto& engine = e();
    std::vector<std::vector<InterventionEffect>> presented;
    engine.setOnInterventionEffects([&](const auto& effects) { presented.push_back(effects); });
    engine.handleIntervention(InterventionAction::sustainedMatch(
        "Adult", loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    ASSERT_TRUE(published().interventionPhase.get().isChoosing());
    presented.clear();

    store->deleteInterventionHistory();
    EXPECT_TRUE(published().interventionPhase.get().isWatching());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0],
              (std::vector<InterventionEffect>{InterventionEffect::releaseIntervention("Adult"),
                                               InterventionEffect::historyStateCleared()}));
    ASSERT_FALSE(dispatcher->macEffects.empty());
    EXPECT_EQ(dispatcher->macEffects.back(), presented[0]);
}

TEST_F(EngineDeletionTest, AHookAfterTheEngineIsGoneDoesNothing) {
    e();
    engine.reset();
    EXPECT_TRUE(store->deleteInterventionHistory());
}

}  // namespace
}  // namespace lumivex::testing
