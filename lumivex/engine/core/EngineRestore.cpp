#include <algorithm>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/EngineState.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/core/SamplingTick.h"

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

void Engine::restoreScopedPolicyState(Date now) {
    auto& policy = members_->interventionPolicy;
    const std::uint64_t generation = store_.historyGeneration();

    // The outcome window after a Leave: the row that expires last and still names a target.
    {
        const auto rows = latestFirst(store_.scopedStates(Kind::pendingOutcomeWindow));
        std::optional<Uuid> chosenID;
        for (const auto& row : rows) {
            const auto target = this->target(row.scope);
            if (!target) continue;
            chosenID = row.id;
            members_->pendingOutcomeStateID = row.id;
            const OutcomeTracker::Snapshot snapshot{*target, row.startedAt, row.expiresAt};
            const auto events = policy.outcomeTracker.restore(snapshot, now);
            dispatcher_->persistEffects(policy.applyOutcomeEvents(events), generation);
            break;
        }
        for (const auto& row : rows) {
            if (row.id != chosenID) store_.removeScopedState(row.id);
        }
    }

    // The running grant, by the same rule.
    {
        const auto rows = latestFirst(store_.scopedStates(Kind::intentionalUseSession));
        std::optional<Uuid> chosenID;
        for (const auto& row : rows) {
            const auto target = this->target(row.scope);
            if (!target) continue;
            chosenID = row.id;
            members_->intentionalUseStateID = row.id;
            const IntentionalUseSession session{*target, row.startedAt, row.expiresAt};
            dispatcher_->persistEffects(policy.restoreIntentionalUse(session, now), generation);
            break;
        }
        for (const auto& row : rows) {
            if (row.id != chosenID) store_.removeScopedState(row.id);
        }
    }

    // Leave holds: a later row for the same target replaces an earlier one.
    {
        InterventionPolicy::TargetDates holds;
        for (const auto& row : store_.scopedStates(Kind::leaveHold)) {
            if (auto target = this->target(row.scope)) {
                holds.insert_or_assign(std::move(*target), row.expiresAt);
            } else {
                store_.removeScopedState(row.id);
            }
        }
        dispatcher_->persistEffects(policy.restoreHolds(holds, now), generation);
    }

    published_.interventionPhase.setIfChanged(policy.phase);
    dispatcher_->syncPendingOutcome(policy.outcomeTracker.pending());
    dispatcher_->syncIntentionalUse(policy.intentionalUseSession);
    dispatcher_->syncLeaveHolds(policy.holdUntil);
    dispatcher_->syncIntentionalUseDeadline();
    dispatcher_->syncHoldDeadline();
}

}  // namespace lumivex
