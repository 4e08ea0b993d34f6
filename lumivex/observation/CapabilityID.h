#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// The observation sources, in their fixed order.
enum class CapabilityID {
    accessibilityObservation,  // the Accessibility text of the focused window, a browser's page
                               // address among it
    screenObservation,         // capture and text recognition of the focused window
    nativeClassifier,          // the on-device classifier
};

inline constexpr std::array<CapabilityID, 3> kAllCapabilityIDs = {
    CapabilityID::accessibilityObservation, CapabilityID::screenObservation,
    CapabilityID::nativeClassifier};

std::string_view toRaw(CapabilityID id);
template <>
std::optional<CapabilityID> fromRaw<CapabilityID>(std::string_view raw);

// Coded as its raw value; any other string, or anything but a string, fails to decode.
Json toJson(CapabilityID id);
Result<CapabilityID> capabilityIDFromJson(const Json& value);

}  // namespace lumivex
