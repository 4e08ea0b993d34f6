#include "EngineFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

class EngineRestoreTest : public EngineTest {
  protected:
    Date t() const { return Date::fromUnix(kStart); }

    StoredScopedState row(Kind kind, EventScope scope, Date startedAt, Date expiresAt,
                          std::optional<Date> checkpointAt = std::nullopt) {
        StoredScopedState r;
        r.id = Uuid::random();
        r.kind = kind;
        r.scope = std::move(scope);
        r.startedAt = startedAt;
        r.expiresAt = expiresAt;
        r.checkpointAt = checkpointAt;
        store->saveScopedState(r);
        return r;
    }
    static EventScope category(CoarseCategoryID id) { return EventScope::category(id); }
    std::vector<Uuid> idsOf(Kind kind) const {
        std::vector<Uuid> ids;
        for (const auto& r : store->scopedStates(kind)) ids.push_back(r.id);
        return ids;
    }
};

TEST_F(EngineRestoreTest, NoRowsRestoreNothingAndArmNothing) {
    launch();
    EXPECT_TRUE(store->events().empty());
    EXPECT_EQ(policy(), InterventionPolicy(0));
    EXPECT_TRUE(ladderMemory().lastLadderEventAt.empty());
    EXPECT_TRUE(ladderMemory().doorRequired.empty());
    EXPECT_EQ(dispatcher->pendingOutcomeSyncs,
              (std::vector<std::optional<OutcomeTracker::Snapshot>>{std::nullopt}));
    EXPECT_EQ(dispatcher->intentionalUseSyncs.size(), 1u);
    EXPECT_FALSE(dispatcher->intentionalUseSyncs[0]);
    EXPECT_EQ(dispatcher->calls,
              (std::vector<std::string>{"syncIntentionalUseDeadline", "syncHoldDeadline"}));
    for (const auto& p : dispatcher->persisted) EXPECT_TRUE(p.effects.empty());
}

TEST_F(EngineRestoreTest, TheOutcomeWindowThatExpiresLastIsRestoredAndTheOthersDropped) {
    row(Kind::pendingOutcomeWindow, category(CoarseCategoryID::adult), t() - 100, t() + 300);
    const auto later =
        row(Kind::pendingOutcomeWindow, category(CoarseCategoryID::gambling), t() - 50, t() + 500);
    row(Kind::pendingOutcomeWindow, category(CoarseCategoryID::blockedSite), t(), t() + 900);
    launch();
    EXPECT_EQ(e().dispatcher().pendingOutcomeStateID(), later.id);
    EXPECT_EQ(idsOf(Kind::pendingOutcomeWindow), std::vector<Uuid>{later.id});
    const auto& live = policy().outcomeTracker.live();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->target.rawValue, "Gambling");
    EXPECT_EQ(live->deadline, t() + 500);
    EXPECT_TRUE(live->recurrenceContinuityBroken);
    EXPECT_FALSE(live->lastFreshAt);
    ASSERT_FALSE(dispatcher->pendingOutcomeSyncs.empty());
    EXPECT_EQ(dispatcher->pendingOutcomeSyncs.back(),
              (OutcomeTracker::Snapshot{"Gambling", t() - 50, t() + 500}));
}

TEST_F(EngineRestoreTest, AWindowWhoseDeadlinePassedClosesInconclusiveAtItsDeadline) {
    store->deleteInterventionHistory();  // the generation the effects carry is the current one
    row(Kind::pendingOutcomeWindow, category(CoarseCategoryID::adult), t() - 700, t() - 100);
    launch();
    ASSERT_FALSE(dispatcher->persisted.empty());
    const auto& first = dispatcher->persisted.front();
    EXPECT_EQ(first.generation, store->historyGeneration());
    ASSERT_EQ(first.effects.size(), 1u);
    const auto* outcome = first.effects[0].as<InterventionEffect::Outcome>();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->event,
              OutcomeEvent::windowClosed("Adult", OutcomeWindowResult::inconclusive, t() - 100));
    EXPECT_FALSE(policy().outcomeTracker.live());
    EXPECT_EQ(dispatcher->pendingOutcomeSyncs.back(), std::nullopt);
}

TEST_F(EngineRestoreTest, AGrantIsRestoredWhileItRunsAndExpiresOtherwise) {
    const auto running = row(Kind::intentionalUseSession, category(CoarseCategoryID::socialMedia),
                             t() - 60, t() + 540);
    row(Kind::intentionalUseSession, category(CoarseCategoryID::sports), t() - 60, t() + 100);
    launch();
    EXPECT_EQ(e().dispatcher().intentionalUseStateID(), running.id);
    ASSERT_TRUE(policy().intentionalUseSession);
    EXPECT_EQ(policy().intentionalUseSession->target.rawValue, "Social Media");
    EXPECT_EQ(policy().intentionalUseSession->expiresAt, t() + 540);
    EXPECT_EQ(idsOf(Kind::intentionalUseSession), std::vector<Uuid>{running.id});

    engineTime = t() + 540;  // relaunched when the grant has just ended
    launch();
    EXPECT_FALSE(policy().intentionalUseSession);
    bool expired = false;
    for (const auto& p : dispatcher->persisted) {
        for (const auto& fx : p.effects) {
            if (const auto* x = fx.as<InterventionEffect::IntentionalUseExpired>()) {
                expired = x->target.rawValue == "Social Media";
            }
        }
    }
    EXPECT_TRUE(expired);
}

TEST_F(EngineRestoreTest, HoldsTakeTheLaterRowForATargetAndDropRowsOfDeletedRules) {
    intent->addAmbientDomain("example.com");
    const auto siteRule = intent->ambientRules().domainRules().at(0).ruleID;
    row(Kind::leaveHold, category(CoarseCategoryID::adult), t() - 800, t() + 100);
    row(Kind::leaveHold, category(CoarseCategoryID::adult), t() - 850, t() + 50);
    const auto site = row(Kind::leaveHold, EventScope::rule(siteRule), t() - 10, t() + 890);
    const auto gone =
        row(Kind::leaveHold, EventScope::rule(*Uuid::parse("AAAAAAAA-0000-4000-8000-000000000001")),
            t() - 10, t() + 890);
    row(Kind::leaveHold, category(CoarseCategoryID::shopping), t() - 900, t() - 1);
    launch();

    const auto& holds = policy().holdUntil;
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds.at(InterventionTarget("Adult")), t() + 50);
    EXPECT_EQ(holds.at(InterventionTarget(siteRule.lowercased())), t() + 890);
    const auto stored = idsOf(Kind::leaveHold);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), gone.id), 0);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), site.id), 1);
    EXPECT_EQ(dispatcher->holdSyncs.back(), holds);

    bool shoppingEnded = false;
    for (const auto& p : dispatcher->persisted) {
        for (const auto& fx : p.effects) {
            if (const auto* x = fx.as<InterventionEffect::HoldEnded>()) {
                shoppingEnded = x->target.rawValue == "Shopping" && x->reason == HoldEnd::expired;
            }
        }
    }
    EXPECT_TRUE(shoppingEnded);
}

TEST_F(EngineRestoreTest, LeaveMemoryStillAheadStampsItsKeyAndExpiredRowsGo) {
    intent->addAmbientApp("com.example.game", "Game");
    const auto appRule = intent->ambientRules().apps().at(0).ruleID;
    row(Kind::leaveMemory, category(CoarseCategoryID::adult), t() - 3000, t() + 600);
    row(Kind::leaveMemory, EventScope::rule(appRule), t() - 100, t() + 3500);
    const auto expired =
        row(Kind::leaveMemory, category(CoarseCategoryID::gambling), t() - 3660, t() - 60);
    launch();
    const auto& stamps = ladderMemory().lastLadderEventAt;
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps.at("Adult"), t() - 3000);
    EXPECT_EQ(stamps.at("app:" + appRule.lowercased()), t() - 100);
    const auto stored = idsOf(Kind::leaveMemory);
    // An expired row is removed when found, so rows of forgotten keys do not pile up.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), expired.id), 0);
    EXPECT_EQ(stored.size(), 2u);
}

TEST_F(EngineRestoreTest, DoorLatchesExpireAfterHalfAnHourWithAnEvent) {
    const auto fresh =
        row(Kind::doorLatch, category(CoarseCategoryID::adult), t() - 4000, t() - 4000, t() - 1800);
    const auto stale = row(Kind::doorLatch, category(CoarseCategoryID::gambling), t() - 4000,
                           t() - 4000, t() - 1801);
    const auto unchecked =
        row(Kind::doorLatch, category(CoarseCategoryID::sports), t() - 7200, t() - 7200);
    launch();
    const auto& ladder = ladderMemory();
    EXPECT_EQ(ladder.doorRequired, (std::map<std::string, bool>{{"Adult", true}}));
    EXPECT_EQ(ladder.doorRaisedAt.at("Adult"), t() - 4000);
    EXPECT_EQ(idsOf(Kind::doorLatch), std::vector<Uuid>{fresh.id});

    ASSERT_EQ(store->events().size(), 2u);
    for (const auto& [event, scope] :
         {std::pair{store->events()[0], stale.scope}, {store->events()[1], unchecked.scope}}) {
        EXPECT_EQ(event.kind, BetaEventKind::doorExpired);
        EXPECT_EQ(event.scope, scope);
        EXPECT_EQ(event.source, BetaEventSource::system);
        EXPECT_EQ(event.outcome, BetaEventOutcome::ended);
    }
}

TEST_F(EngineRestoreTest, AFailedExpiryEventStillRemovesTheLatchAndReachesHealth) {
    row(Kind::doorLatch, category(CoarseCategoryID::adult), t() - 4000, t() - 4000);
    fs.failures().open = true;
    launch();
    EXPECT_TRUE(store->scopedStates(Kind::doorLatch).empty());
    EXPECT_TRUE(published().health.get());
}

TEST_F(EngineRestoreTest, KeysOfStoredScopes) {
    intent->addAmbientApp("com.example.game", "Game");
    const auto appRule = intent->ambientRules().apps().at(0).ruleID;
    const auto unknownRule = *Uuid::parse("BBBBBBBB-0000-4000-8000-000000000002");
    struct Case {
        EventScope scope;
        std::string key;
    };
    const std::vector<Case> cases = {
        {EventScope::rule(appRule), "app:" + appRule.lowercased()},
        {EventScope(EventScope::Kind::rule, appRule.string()), "app:" + appRule.lowercased()},
        {EventScope::rule(unknownRule), "site:" + unknownRule.lowercased()},
        {EventScope(EventScope::Kind::rule, "not-a-uuid"), "not-a-uuid"},
        {EventScope::category(CoarseCategoryID::newsMedia), "News & Media"},
        {EventScope::category(CoarseCategoryID::unknown), "Unknown category"},
        {EventScope(EventScope::Kind::category, "blockedSite"), "blockedSite"},
        {EventScope(EventScope::Kind::category), ""},
        {EventScope::product(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e().targetForKeyScope(c.scope), c.key) << c.scope.identifier.value_or("-");
    }
}

TEST_F(EngineRestoreTest, RemovingByScopeTakesOnlyTheFirstMatch) {
    const auto a = row(Kind::doorLatch, category(CoarseCategoryID::adult), t(), t(), t());
    const auto b = row(Kind::doorLatch, category(CoarseCategoryID::adult), t(), t(), t());
    const auto c = row(Kind::leaveMemory, category(CoarseCategoryID::adult), t(), t() + 3600);
    e().removeScopedState(Kind::doorLatch, category(CoarseCategoryID::adult));
    EXPECT_EQ(idsOf(Kind::doorLatch), std::vector<Uuid>{b.id});
    EXPECT_EQ(idsOf(Kind::leaveMemory), std::vector<Uuid>{c.id});
    e().removeScopedState(Kind::doorLatch, EventScope(EventScope::Kind::category));
    EXPECT_EQ(idsOf(Kind::doorLatch), std::vector<Uuid>{b.id});
    (void)a;
}

}  // namespace
}  // namespace lumivex::testing
