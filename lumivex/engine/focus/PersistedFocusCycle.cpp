#include "lumivex/engine/focus/PersistedFocusCycle.h"

namespace lumivex {

Json PersistedFocusCycle::toJson() const {
    Json out{{"focusStartedAt", json::date(focusStartedAt)}, {"cycle", cycle.toJson()}};
    if (guardEndsAt) out["guardEndsAt"] = json::date(*guardEndsAt);
    return out;
}

std::optional<PersistedFocusCycle> PersistedFocusCycle::fromJson(const Json& value) {
    if (!value.is_object() || !value.contains("focusStartedAt") || !value.contains("cycle")) {
        return std::nullopt;
    }
    const auto started = json::date(value.at("focusStartedAt"));
    auto cycle = FocusCycleState::fromJson(value.at("cycle"));
    if (!started || !cycle) return std::nullopt;
    PersistedFocusCycle out{*started, std::nullopt, std::move(*cycle)};
    if (const auto it = value.find("guardEndsAt"); it != value.end() && !it->is_null()) {
        out.guardEndsAt = json::date(*it);
        if (!out.guardEndsAt) return std::nullopt;
    }
    return out;
}

}  // namespace lumivex
