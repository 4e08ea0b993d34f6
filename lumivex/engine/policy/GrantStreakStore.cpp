#include "lumivex/engine/policy/GrantStreakStore.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

constexpr auto kKind = StoredScopedState::Kind::continueGrantStreak;

}  // namespace

void GrantStreakStore::persist(std::int64_t index, Date lastGrantAt, const EventScope& scope) {
    std::optional<Uuid> id;
    for (const auto& row : store_.scopedStates(kKind)) {
        if (row.scope == scope) {
            id = row.id;
            break;
        }
    }
    StoredScopedState row;
    row.id = id ? *id : Uuid::random();
    row.kind = kKind;
    row.scope = scope;
    row.startedAt = lastGrantAt;
    row.checkpointAt = lastGrantAt;
    row.expiresAt = lastGrantAt;
    row.count = index;
    store_.saveScopedState(row);
}

std::optional<GrantStreakStore::Streak> GrantStreakStore::load(const EventScope& scope) const {
    for (const auto& row : store_.scopedStates(kKind)) {
        if (!(row.scope == scope)) continue;
        if (!row.count) return std::nullopt;
        return Streak{*row.count, row.checkpointAt.value_or(row.startedAt)};
    }
    return std::nullopt;
}

}  // namespace lumivex
