#include "lumivex/observation/CapabilityID.h"

#include <cerrno>
#include <string>

namespace lumivex {

std::string_view toRaw(CapabilityID id) {
    switch (id) {
        case CapabilityID::accessibilityObservation:
            return "accessibilityObservation";
        case CapabilityID::screenObservation:
            return "screenObservation";
        case CapabilityID::nativeClassifier:
            return "nativeClassifier";
    }
    return "";
}

template <>
std::optional<CapabilityID> fromRaw<CapabilityID>(std::string_view raw) {
    for (const CapabilityID id : kAllCapabilityIDs) {
        if (toRaw(id) == raw) return id;
    }
    return std::nullopt;
}

Json toJson(CapabilityID id) {
    return std::string(toRaw(id));
}

Result<CapabilityID> capabilityIDFromJson(const Json& value) {
    if (!value.is_string()) return Error{EINVAL, "capability id: expected a string"};
    const auto& raw = value.get_ref<const std::string&>();
    if (auto id = fromRaw<CapabilityID>(raw)) return *id;
    return Error{EINVAL, "capability id: unknown value"};
}

}  // namespace lumivex
