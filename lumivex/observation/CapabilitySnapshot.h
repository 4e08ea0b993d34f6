#pragma once

#include <map>

#include "lumivex/observation/CapabilityAvailability.h"
#include "lumivex/observation/CapabilityID.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// Which observation sources can serve, as examined last. An id without an entry is not ready; an
// empty snapshot is what is held before any source was examined.
struct CapabilitySnapshot {
    std::map<CapabilityID, CapabilityAvailability> states;

    // The entry for `id`, or null when there is none.
    const CapabilityAvailability* availability(CapabilityID id) const {
        const auto it = states.find(id);
        return it == states.end() ? nullptr : &it->second;
    }
    bool isReady(CapabilityID id) const {
        const auto* a = availability(id);
        return a != nullptr && a->isReady();
    }
    // True when a source that can give a page address is ready: Accessibility, which reads a
    // browser's page from the accessibility bus.
    bool addressReady() const { return isReady(CapabilityID::accessibilityObservation); }

    bool operator==(const CapabilitySnapshot&) const = default;

    // {"states": [id, availability, id, availability, …]}: the map as alternating keys and values.
    Json toJson() const;
    static Result<CapabilitySnapshot> fromJson(const Json& value);
};

}  // namespace lumivex
