#pragma once

#include <optional>
#include <string_view>

#include "lumivex/history/EventScope.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {

// The stored form of one observation source's state, apart from the live capability model.
enum class PersistedCapabilityID {
    appObservation,
    safariAutomation,
    chromeAutomation,
    nativeClassifier
};
enum class PersistedCapabilityState { available, unavailable, denied, stale, degraded };

std::string_view toRaw(PersistedCapabilityID value);
std::string_view toRaw(PersistedCapabilityState value);
template <>
std::optional<PersistedCapabilityID> fromRaw<PersistedCapabilityID>(std::string_view raw);
template <>
std::optional<PersistedCapabilityState> fromRaw<PersistedCapabilityState>(std::string_view raw);

struct PersistedCapabilitySnapshot {
    PersistedCapabilityID id = PersistedCapabilityID::appObservation;
    PersistedCapabilityState state = PersistedCapabilityState::available;

    bool operator==(const PersistedCapabilitySnapshot&) const = default;

    // {"id", "state"}, both raw values.
    Json toJson() const;
    // None unless an object whose "id" and "state" are both known raw values.
    static std::optional<PersistedCapabilitySnapshot> fromJson(const Json& value);
};

}  // namespace lumivex
