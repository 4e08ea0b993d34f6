#include "EngineFixture.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

class EngineDeletionTest : public EngineTest {
  protected:
    void fillMemory() {
        const Date t = loop.now();
        auto& m = members();
        m.ladder.attentionRuns["Adult"].openSince = t;
        m.ladder.lastLadderEventAt["Adult"] = t;
        m.ladder.lastExplicitLeaveAt["Adult"] = t;
        m.ladder.doorRequired["Adult"] = true;
        m.ladder.doorRaisedAt["Adult"] = t;
        m.ladder.lastDoorRaiseAt["Adult"] = t;
        m.ladder.doorOwed["Adult"] = t;
        m.ladder.doorDischargeDeadline["Adult"] = t;
        m.ladder.doorExemptUntil["Adult|example.com"] = t;
        m.ladder.doorEvidence = DoorEvidence{};
        observation().sourcePid = 42;
        m.pendingOutcomeStateID = Uuid::random();
        m.intentionalUseStateID = Uuid::random();
    }
};

TEST_F(EngineDeletionTest, DeletingTheHistoryForgetsWhatItsRowsHeldButNotTheRuns) {
    e().start();
    fillMemory();
    const auto g = generation();
    store->deleteInterventionHistory();
    const auto& m = e().members();
    EXPECT_EQ(generation(), g + 1);
    EXPECT_EQ(m.interventionPolicy.activeObservationGeneration, g + 1);
    EXPECT_FALSE(m.ladder.doorEvidence);
    EXPECT_FALSE(observation().sourcePid);
    EXPECT_FALSE(m.pendingOutcomeStateID);
    EXPECT_FALSE(m.intentionalUseStateID);
    EXPECT_TRUE(m.ladder.lastLadderEventAt.empty());
    EXPECT_TRUE(m.ladder.doorRequired.empty());
    EXPECT_TRUE(m.ladder.doorOwed.empty());
    EXPECT_TRUE(m.ladder.doorRaisedAt.empty());
    EXPECT_TRUE(m.ladder.lastDoorRaiseAt.empty());
    EXPECT_TRUE(m.ladder.doorDischargeDeadline.empty());
    EXPECT_TRUE(m.ladder.doorExemptUntil.empty());
    EXPECT_EQ(m.ladder.attentionRuns.size(), 1u);
    EXPECT_EQ(m.ladder.lastExplicitLeaveAt.size(), 1u);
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
        const auto& m = e().members();
        const std::map<std::string, bool> present = {
            {"doorRequired", !m.ladder.doorRequired.empty()},
            {"doorOwed", !m.ladder.doorOwed.empty()},
            {"doorRaisedAt", !m.ladder.doorRaisedAt.empty()},
            {"lastDoorRaiseAt", !m.ladder.lastDoorRaiseAt.empty()},
            {"doorDischargeDeadline", !m.ladder.doorDischargeDeadline.empty()},
            {"lastLadderEventAt", !m.ladder.lastLadderEventAt.empty()},
            {"doorExemptUntil", !m.ladder.doorExemptUntil.empty()},
            {"pendingOutcomeStateID", m.pendingOutcomeStateID.has_value()},
            {"intentionalUseStateID", m.intentionalUseStateID.has_value()},
            {"attentionRuns", !m.ladder.attentionRuns.empty()},
            {"lastExplicitLeaveAt", !m.ladder.lastExplicitLeaveAt.empty()},
        };
        for (const auto& [name, there] : present) {
            const bool emptied =
                std::find(c.emptied.begin(), c.emptied.end(), name) != c.emptied.end();
            EXPECT_EQ(there, !emptied) << toRaw(c.kind) << ": " << name;
        }
        // Every call drops the door evidence and starts a new generation.
        EXPECT_FALSE(m.ladder.doorEvidence);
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
