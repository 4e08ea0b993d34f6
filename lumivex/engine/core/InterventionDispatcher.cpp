#include "lumivex/engine/core/InterventionDispatcher.h"

#include <algorithm>

#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

using Kind = StoredScopedState::Kind;

// Rows of one single-instance kind, the one that expires last first.
std::vector<StoredScopedState> latestFirst(std::vector<StoredScopedState> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.expiresAt > b.expiresAt; });
    return rows;
}

}  // namespace

void InterventionDispatcher::restoreStoredRows(BetaEventStore& store,
                                               const RuleKindLookup& ruleKind, Date now) {
    auto& policy = state_.policy;
    const std::uint64_t generation = store.historyGeneration();

    // The outcome window after a Leave: the row that expires last and still names a target.
    {
        const auto rows = latestFirst(store.scopedStates(Kind::pendingOutcomeWindow));
        std::optional<Uuid> chosenID;
        for (const auto& row : rows) {
            const auto target = targetFrom(row.scope, ruleKind);
            if (!target) continue;
            chosenID = row.id;
            state_.pendingOutcomeStateID = row.id;
            const OutcomeTracker::Snapshot snapshot{*target, row.startedAt, row.expiresAt};
            const auto events = policy.outcomeTracker.restore(snapshot, now);
            persistEffects(policy.applyOutcomeEvents(events), generation);
            break;
        }
        for (const auto& row : rows) {
            if (row.id != chosenID) store.removeScopedState(row.id);
        }
    }

    // The running grant, by the same rule.
    {
        const auto rows = latestFirst(store.scopedStates(Kind::intentionalUseSession));
        std::optional<Uuid> chosenID;
        for (const auto& row : rows) {
            const auto target = targetFrom(row.scope, ruleKind);
            if (!target) continue;
            chosenID = row.id;
            state_.intentionalUseStateID = row.id;
            const IntentionalUseSession session{*target, row.startedAt, row.expiresAt};
            persistEffects(policy.restoreIntentionalUse(session, now), generation);
            break;
        }
        for (const auto& row : rows) {
            if (row.id != chosenID) store.removeScopedState(row.id);
        }
    }

    // Leave holds: a later row for the same target replaces an earlier one.
    {
        InterventionPolicy::TargetDates holds;
        for (const auto& row : store.scopedStates(Kind::leaveHold)) {
            if (auto target = targetFrom(row.scope, ruleKind)) {
                holds.insert_or_assign(std::move(*target), row.expiresAt);
            } else {
                store.removeScopedState(row.id);
            }
        }
        persistEffects(policy.restoreHolds(holds, now), generation);
    }

    outputs_.interventionPhase.setIfChanged(policy.phase);
    syncPendingOutcome(policy.outcomeTracker.pending());
    syncIntentionalUse(policy.intentionalUseSession);
    syncLeaveHolds(policy.holdUntil);
    syncIntentionalUseDeadline();
    syncHoldDeadline();
}

void InterventionDispatcher::historyDeleted(const std::set<StoredScopedState::Kind>& kinds,
                                            std::uint64_t generation, Date now) {
    auto& policy = state_.policy;
    policy.handle(InterventionAction::observationGenerationChanged(generation));

    if (kinds.contains(Kind::pendingOutcomeWindow)) state_.pendingOutcomeStateID.reset();
    if (kinds.contains(Kind::intentionalUseSession)) state_.intentionalUseStateID.reset();

    const auto effects = policy.handle(InterventionAction::historyDeleted(now));
    outputs_.interventionPhase.setIfChanged(policy.phase);
    syncIntentionalUseDeadline();
    syncHoldDeadline();
    applyMacEffects(effects);
    if (effects.empty() && policy.phase.isWatching()) return;
    handOn(effects);
}

}  // namespace lumivex
