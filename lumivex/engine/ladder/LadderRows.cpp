#include "lumivex/engine/ladder/LadderRows.h"

#include <algorithm>
#include <utility>

#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

std::optional<StoredScopedState> LadderRows::find(Kind kind, const EventScope& scope) const {
    const auto* row = storedRow(kind, scope);
    return row ? std::optional(*row) : std::nullopt;
}

const StoredScopedState* LadderRows::storedRow(Kind kind, const EventScope& scope) const {
    // Straight over the store's rows: this runs on strong samples, so no copy of the list.
    for (const auto& row : store_.persistedScopedStates()) {
        if (row.kind == kind && row.scope == scope) return &row;
    }
    return nullptr;
}

void LadderRows::upsert(Kind kind, const EventScope& scope, Date startedAt,
                        std::optional<Date> checkpointAt, Date expiresAt) {
    const auto existing = find(kind, scope);
    // The same row again (a second confirmation at the same moment) is not written again.
    if (existing && existing->startedAt == startedAt && existing->checkpointAt == checkpointAt &&
        existing->expiresAt == expiresAt && !existing->count) {
        return;
    }
    StoredScopedState row;
    row.id = existing ? existing->id : Uuid::random();
    row.kind = kind;
    row.scope = scope;
    row.startedAt = startedAt;
    row.checkpointAt = checkpointAt;
    row.expiresAt = expiresAt;
    store_.saveScopedState(row);
}

void LadderRows::saveLeaveMemory(std::string_view key, Date at) {
    upsert(Kind::leaveMemory, ambientScope(key), at, std::nullopt, at + kLeaveMemoryLength);
}

const EventScope& LadderRows::scopeOf(std::string_view key) {
    // The scope is a function of the key alone, so the kept one can't go stale.
    if (!scope_ || key != scopeKey_) {
        scope_ = ambientScope(key);
        scopeKey_.assign(key);
    }
    return *scope_;
}

void LadderRows::saveDoorLatch(std::string_view key, Date raisedAt, Date lastActivityAt) {
    const EventScope& scope = scopeOf(key);
    // Read where it is stored: only the held checkpoints change before it is done with.
    const auto* existing = storedRow(Kind::doorLatch, scope);
    if (existing && existing->startedAt == raisedAt && existing->expiresAt == raisedAt &&
        !existing->count && existing->checkpointAt && lastActivityAt >= *existing->checkpointAt &&
        lastActivityAt - *existing->checkpointAt < kDoorLatchCheckpointStep) {
        if (lastActivityAt == *existing->checkpointAt) {
            if (const auto held = heldCheckpoints_.find(key); held != heldCheckpoints_.end()) {
                heldCheckpoints_.erase(held);
            }
        } else if (const auto held = heldCheckpoints_.find(key); held != heldCheckpoints_.end()) {
            held->second = lastActivityAt;
        } else {
            heldCheckpoints_.emplace(std::string(key), lastActivityAt);
        }
        return;
    }
    if (const auto held = heldCheckpoints_.find(key); held != heldCheckpoints_.end()) {
        heldCheckpoints_.erase(held);
    }
    upsert(Kind::doorLatch, scope, raisedAt, lastActivityAt, raisedAt);
}

bool LadderRows::writeHeldCheckpoints() {
    bool wrote = false;
    for (const auto& [key, at] : std::exchange(heldCheckpoints_, {})) {
        const EventScope scope = ambientScope(key);
        const auto existing = find(Kind::doorLatch, scope);
        if (!existing || existing->checkpointAt == at) continue;
        upsert(Kind::doorLatch, scope, existing->startedAt, at, existing->expiresAt);
        wrote = true;
    }
    return wrote;
}

void LadderRows::saveExemption(std::string_view exemption, Date at) {
    auto hash = stableIdentityHash(exemption);
    if (hash.empty()) return;
    upsert(Kind::doorExemption, EventScope(EventScope::Kind::category, std::move(hash)), at,
           std::nullopt, at + kExemptionLength);
}

bool LadderRows::holdsExemptions() const {
    const auto& rows = store_.persistedScopedStates();
    return std::any_of(rows.begin(), rows.end(), [](const StoredScopedState& row) {
        return row.kind == Kind::doorExemption;
    });
}

std::optional<StoredScopedState> LadderRows::findExemption(std::string_view exemption) const {
    // Most stores hold no exemption at all: then there is no digest to make.
    if (!holdsExemptions()) return std::nullopt;
    auto hash = stableIdentityHash(exemption);
    if (hash.empty()) return std::nullopt;
    return find(Kind::doorExemption, EventScope(EventScope::Kind::category, std::move(hash)));
}

bool LadderRows::remove(const Uuid& id) {
    return store_.removeScopedState(id);
}

bool LadderRows::remove(Kind kind, const EventScope& scope) {
    const auto row = find(kind, scope);
    return row && store_.removeScopedState(row->id);
}

void LadderRows::restore(LadderMemory& memory, const RuleKindLookup& ruleKind, Date now,
                         const std::function<void()>& afterEventWritten) {
    auto& rows = store_.persistedScopedStates();

    bool expiredMemory = false;
    for (const auto& row : rows) {
        if (row.kind != Kind::leaveMemory) continue;
        if (row.expiresAt > now) {
            memory.lastLadderEventAt[targetForKeyScope(row.scope, ruleKind)] = row.startedAt;
        } else {
            expiredMemory = true;
        }
    }
    if (expiredMemory) {
        std::erase_if(rows, [now](const StoredScopedState& row) {
            return row.kind == Kind::leaveMemory && !(row.expiresAt > now);
        });
        store_.saveScopedStates();
    }

    for (const auto& row : store_.scopedStates(Kind::doorLatch)) {
        const Date latchedAt = row.checkpointAt.value_or(row.startedAt);
        if (now - latchedAt > kDoorLatchLimit) {
            // By id, so that a second row of the same scope cannot go in this one's place.
            store_.removeScopedState(row.id);
            store_.record({.kind = BetaEventKind::doorExpired,
                           .scope = row.scope,
                           .source = BetaEventSource::system,
                           .outcome = BetaEventOutcome::ended});
            if (afterEventWritten) afterEventWritten();
        } else {
            const auto key = targetForKeyScope(row.scope, ruleKind);
            memory.doorRequired[key] = true;
            memory.doorRaisedAt[key] = row.startedAt;
        }
    }
}

void LadderRows::forgetDeleted(LadderMemory& memory, const std::set<Kind>& kinds) {
    memory.doorEvidence.reset();
    if (kinds.contains(Kind::leaveMemory)) memory.lastLadderEventAt.clear();
    if (kinds.contains(Kind::doorLatch)) {
        memory.doorRequired.clear();
        memory.doorOwed.clear();
        memory.firstContactPending.clear();
        memory.doorRaisedAt.clear();
        memory.lastDoorRaiseAt.clear();
        memory.doorDischargeDeadline.clear();
    }
    if (kinds.contains(Kind::doorExemption)) memory.doorExemptUntil.clear();
}

}  // namespace lumivex
