// The scoped-state rows that mirror the policy's outcome window, grant and Leave holds, so that
// a relaunch can resume them. Written whatever the history generation.
#include <algorithm>
#include <set>

#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

using Kind = StoredScopedState::Kind;

StoredScopedState row(const Uuid& id, Kind kind, const InterventionTarget& target, Date startedAt,
                      Date expiresAt) {
    StoredScopedState state;
    state.id = id;
    state.kind = kind;
    state.scope = scopeFor(target);
    state.startedAt = startedAt;
    state.expiresAt = expiresAt;
    return state;
}

// Saves the row under the held id (made at the first save), or removes it and forgets the id
// when there is nothing to mirror.
template <class Value, class MakeRow>
void mirror(BetaEventStore& store, std::optional<Uuid>& heldID, const std::optional<Value>& value,
            MakeRow makeRow) {
    if (!value) {
        if (heldID) store.removeScopedState(*heldID);
        heldID.reset();
        return;
    }
    if (!heldID) heldID = Uuid::random();
    store.saveScopedState(makeRow(*heldID, *value));
}

}  // namespace

void EngineInterventionDispatcher::syncPendingOutcome(
    const std::optional<OutcomeTracker::Snapshot>& snapshot) {
    mirror(env_.store, env_.state.pendingOutcomeStateID, snapshot,
           [](const Uuid& id, const OutcomeTracker::Snapshot& window) {
               return row(id, Kind::pendingOutcomeWindow, window.target, window.windowStartedAt,
                          window.deadline);
           });
}

void EngineInterventionDispatcher::syncIntentionalUse(
    const std::optional<IntentionalUseSession>& session) {
    mirror(env_.store, env_.state.intentionalUseStateID, session,
           [](const Uuid& id, const IntentionalUseSession& grant) {
               return row(id, Kind::intentionalUseSession, grant.target, grant.startedAt,
                          grant.expiresAt);
           });
}

void EngineInterventionDispatcher::syncLeaveHolds(const InterventionPolicy::TargetDates& holds) {
    auto& store = env_.store;
    std::erase_if(leaveHoldStateIDs_,
                  [&holds](const auto& entry) { return !holds.contains(entry.first); });
    auto& rows = store.persistedScopedStates();
    // Most steps have no hold and no hold row: nothing to mirror, nothing to remove.
    if (holds.empty() && std::none_of(rows.begin(), rows.end(), [](const StoredScopedState& r) {
            return r.kind == Kind::leaveHold;
        })) {
        return;
    }

    // Each held target keeps its own row. A target without one yet (a new hold, or the first
    // step after a relaunch) takes the first stored row of its scope that no other held target
    // has, else a new one.
    std::set<Uuid> claimed;
    for (const auto& [target, id] : leaveHoldStateIDs_) claimed.insert(id);
    for (const auto& [target, end] : holds) {
        auto known = leaveHoldStateIDs_.find(target);
        if (known == leaveHoldStateIDs_.end()) {
            const EventScope scope = scopeFor(target);
            std::optional<Uuid> id;
            for (const auto& candidate : rows) {
                if (candidate.kind == Kind::leaveHold && candidate.scope == scope &&
                    !claimed.contains(candidate.id)) {
                    id = candidate.id;
                    break;
                }
            }
            known = leaveHoldStateIDs_.emplace(target, id ? *id : Uuid::random()).first;
            claimed.insert(known->second);
        }
        store.saveScopedState(row(known->second, Kind::leaveHold, target, end - kHoldRowSpan, end));
    }

    // Rows of holds that ended.
    const auto before = rows.size();
    std::erase_if(rows, [&claimed](const StoredScopedState& state) {
        return state.kind == Kind::leaveHold && !claimed.contains(state.id);
    });
    if (rows.size() != before) store.saveScopedStates();
}

}  // namespace lumivex
