#include "lumivex/history/PersistedCapabilitySnapshot.h"

#include "lumivex/history/RawValues.h"

namespace lumivex {

namespace {
constexpr std::array<std::string_view, 4> kIDs = {"appObservation", "safariAutomation",
                                                  "chromeAutomation", "nativeClassifier"};
constexpr std::array<std::string_view, 5> kStates = {"available", "unavailable", "denied", "stale",
                                                     "degraded"};
}  // namespace

std::string_view toRaw(PersistedCapabilityID value) {
    return raw::name(kIDs, value);
}
std::string_view toRaw(PersistedCapabilityState value) {
    return raw::name(kStates, value);
}

template <>
std::optional<PersistedCapabilityID> fromRaw<PersistedCapabilityID>(std::string_view r) {
    return raw::find<PersistedCapabilityID>(kIDs, r);
}
template <>
std::optional<PersistedCapabilityState> fromRaw<PersistedCapabilityState>(std::string_view r) {
    return raw::find<PersistedCapabilityState>(kStates, r);
}

Json PersistedCapabilitySnapshot::toJson() const {
    return Json{{"id", std::string(toRaw(id))}, {"state", std::string(toRaw(state))}};
}

std::optional<PersistedCapabilitySnapshot> PersistedCapabilitySnapshot::fromJson(
    const Json& value) {
    const auto idText = json::string(value, "id");
    const auto stateText = json::string(value, "state");
    if (!idText || !stateText) return std::nullopt;
    const auto id = fromRaw<PersistedCapabilityID>(*idText);
    const auto state = fromRaw<PersistedCapabilityState>(*stateText);
    if (!id || !state) return std::nullopt;
    return PersistedCapabilitySnapshot{*id, *state};
}

}  // namespace lumivex
