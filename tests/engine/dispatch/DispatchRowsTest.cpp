// The scoped-state rows that mirror the outcome window, the grant and the Leave holds, and
// resuming from them after a relaunch.
#include "DispatchFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

using Kind = StoredScopedState::Kind;

const EventScope kSocialScope = EventScope::category(CoarseCategoryID::socialMedia);
const EventScope kUnknownScope = EventScope::category(CoarseCategoryID::unknown);

class DispatchRowsTest : public DispatchTest {
  protected:
    // What the launch restore does with the rows: hand them to the policy as of now, then run
    // the row and deadline syncs.
    void restoreFromRows() {
        auto& p = policy();
        const auto target = [this](const EventScope& scope) {
            return targetFrom(scope, [this](const Uuid& id) -> std::optional<TargetRuleKind> {
                const auto it = ruleKinds.find(id);
                if (it == ruleKinds.end()) return std::nullopt;
                return it->second;
            });
        };
        for (const auto& row : rows(Kind::pendingOutcomeWindow)) {
            fields->pendingOutcomeStateID = row.id;
            p.outcomeTracker.restore(
                OutcomeTracker::Snapshot{*target(row.scope), row.startedAt, row.expiresAt}, now());
        }
        for (const auto& row : rows(Kind::intentionalUseSession)) {
            fields->intentionalUseStateID = row.id;
            p.restoreIntentionalUse(
                IntentionalUseSession{*target(row.scope), row.startedAt, row.expiresAt}, now());
        }
        InterventionPolicy::TargetDates holds;
        for (const auto& row : rows(Kind::leaveHold)) holds[*target(row.scope)] = row.expiresAt;
        p.restoreHolds(holds, now());
        dispatcher->syncPendingOutcome(p.outcomeTracker.pending());
        dispatcher->syncIntentionalUse(p.intentionalUseSession);
        dispatcher->syncLeaveHolds(p.holdUntil);
        dispatcher->syncIntentionalUseDeadline();
        dispatcher->syncHoldDeadline();
    }
};

TEST_F(DispatchRowsTest, RowsFollowTheWindowTheGrantAndTheHold) {
    const Date left = now();
    handle(InterventionAction::leave(kSocial, left));
    auto window = rows(Kind::pendingOutcomeWindow);
    auto holds = rows(Kind::leaveHold);
    ASSERT_EQ(window.size(), 1u);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(window[0].scope, kSocialScope);
    EXPECT_EQ(window[0].startedAt, left);
    EXPECT_EQ(window[0].expiresAt, left + 600);
    EXPECT_EQ(holds[0].scope, kSocialScope);
    EXPECT_EQ(holds[0].startedAt, left);
    EXPECT_EQ(holds[0].expiresAt, left + 900);
    EXPECT_FALSE(window[0].checkpointAt || window[0].count || holds[0].checkpointAt);
    EXPECT_EQ(fields->pendingOutcomeStateID, window[0].id);

    // Later steps save the same rows again under the same ids.
    loop.advance(30);
    handle(InterventionAction::timeAdvanced(now()));
    EXPECT_EQ(rows(Kind::pendingOutcomeWindow)[0].id, window[0].id);
    EXPECT_EQ(rows(Kind::leaveHold)[0].id, holds[0].id);

    // A grant replaces the window: its row comes, the window's goes and its id is forgotten.
    openDoor(kSocial);
    const Date granted = now();
    handle(InterventionAction::continueIntentionally("one reply", granted, 300));
    EXPECT_TRUE(rows(Kind::pendingOutcomeWindow).empty());
    EXPECT_FALSE(fields->pendingOutcomeStateID);
    EXPECT_TRUE(rows(Kind::leaveHold).empty());  // the hold ended as continued
    const auto grant = rows(Kind::intentionalUseSession);
    ASSERT_EQ(grant.size(), 1u);
    EXPECT_EQ(grant[0].scope, kSocialScope);
    EXPECT_EQ(grant[0].startedAt, granted);
    EXPECT_EQ(grant[0].expiresAt, granted + 300);
    EXPECT_EQ(fields->intentionalUseStateID, grant[0].id);

    dispatcher->endIntentionalUse();
    EXPECT_TRUE(rows(Kind::intentionalUseSession).empty());
    EXPECT_FALSE(fields->intentionalUseStateID);
}

TEST_F(DispatchRowsTest, HoldsWhoseTargetsShareAScopeKeepARowEach) {
    const InterventionTarget other("Other");
    const InterventionTarget unknown("Unknown category");
    handle(InterventionAction::leave(other, now()));
    loop.advance(120);
    handle(InterventionAction::leave(unknown, now()));

    auto holds = rows(Kind::leaveHold);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds[0].scope, kUnknownScope);
    EXPECT_EQ(holds[1].scope, kUnknownScope);
    EXPECT_NE(holds[0].id, holds[1].id);
    std::set<Date> ends = {holds[0].expiresAt, holds[1].expiresAt};
    EXPECT_EQ(ends, (std::set<Date>{at(900), at(1020)}));

    // The first to end loses its row in the same step; the other keeps its own.
    loop.advanceTo(at(900));
    holds = rows(Kind::leaveHold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].expiresAt, at(1020));

    // After a relaunch the surviving row is taken up again, not duplicated.
    relaunch();
    restoreFromRows();
    handle(InterventionAction::timeAdvanced(now()));
    holds = rows(Kind::leaveHold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].expiresAt, at(1020));
}

TEST_F(DispatchRowsTest, RowsOfEndedHoldsAreRemovedAndOthersLeftAlone) {
    StoredScopedState latch;
    latch.id = Uuid::random();
    latch.kind = Kind::doorLatch;
    latch.scope = kSocialScope;
    latch.startedAt = now();
    latch.expiresAt = now() + 1800;
    store->saveScopedState(latch);

    handle(InterventionAction::leave(kSocial, now()));
    handle(InterventionAction::leave(kNews, now()));
    EXPECT_EQ(rows(Kind::leaveHold).size(), 2u);
    handle(InterventionAction::endGuard(now()));
    EXPECT_TRUE(rows(Kind::leaveHold).empty());
    EXPECT_TRUE(rows(Kind::pendingOutcomeWindow).empty());
    EXPECT_EQ(rows(Kind::doorLatch), std::vector<StoredScopedState>{latch});
}

TEST_F(DispatchRowsTest, RelaunchResumesALiveGrantAndHoldWithTheirDeadlines) {
    handle(InterventionAction::leave(kNews, now()));  // hold until 900
    loop.advance(100);
    openDoor(kSocial);
    handle(InterventionAction::continueIntentionally("one reply", now(), 600));  // until 700
    const auto grantRow = rows(Kind::intentionalUseSession).at(0);

    loop.virtualClock().advance(200);  // the app was closed meanwhile
    relaunch();
    restoreFromRows();

    EXPECT_EQ(fields->intentionalUseStatus.get(), (IntentionalUseStatus{kSocial, at(700)}));
    EXPECT_EQ(fields->holdStatus.get(), (HoldStatus{kNews, at(900)}));
    EXPECT_EQ(dispatcher->intentionalUseDeadlineGeneration(), 1u);
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_DOUBLE_EQ(armed[0].delay, 400);  // the grant's remaining time
    EXPECT_DOUBLE_EQ(armed[1].delay, 600);  // the hold's
    EXPECT_EQ(rows(Kind::intentionalUseSession), std::vector<StoredScopedState>{grantRow});

    loop.advanceTo(at(700));
    EXPECT_FALSE(fields->intentionalUseStatus.get());
    EXPECT_EQ(events(BetaEventKind::intentionalUseSessionExpired).size(), 1u);
    loop.advanceTo(at(900));
    EXPECT_FALSE(fields->holdStatus.get());
    EXPECT_TRUE(rows(Kind::leaveHold).empty());
}

}  // namespace
}  // namespace lumivex::testing
