#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/history/EventScope.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// One row of engine state tied to a scope, kept so the engine can resume after a relaunch. The
// store keeps, replaces, lists and removes rows; what a row means belongs to its owner.
struct StoredScopedState {
    enum class Kind {
        pendingOutcomeWindow,
        intentionalUseSession,
        holdCooldown,
        leaveMemory,
        doorLatch,
        doorExemption,
        continueGrantStreak,
        leaveHold,
    };

    Uuid id;
    Kind kind = Kind::pendingOutcomeWindow;
    EventScope scope;
    Date startedAt;
    std::optional<Date> checkpointAt;
    Date expiresAt;
    std::optional<std::int64_t> count;

    bool operator==(const StoredScopedState&) const = default;

    // {"checkpointAt"?, "count"?, "expiresAt", "id", "kind", "scope", "startedAt"}.
    Json toJson() const;
    // Appends exactly what `json::dump(toJson())` gives, without building a JSON tree.
    void appendJson(std::string& out) const;
    static std::optional<StoredScopedState> fromJson(const Json& value);
};

// Every kind, in declaration order.
inline constexpr std::array<StoredScopedState::Kind, 8> kAllScopedStateKinds = {
    StoredScopedState::Kind::pendingOutcomeWindow,
    StoredScopedState::Kind::intentionalUseSession,
    StoredScopedState::Kind::holdCooldown,
    StoredScopedState::Kind::leaveMemory,
    StoredScopedState::Kind::doorLatch,
    StoredScopedState::Kind::doorExemption,
    StoredScopedState::Kind::continueGrantStreak,
    StoredScopedState::Kind::leaveHold,
};

std::string_view toRaw(StoredScopedState::Kind kind);
template <>
std::optional<StoredScopedState::Kind> fromRaw<StoredScopedState::Kind>(std::string_view raw);

}  // namespace lumivex
