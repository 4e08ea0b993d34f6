#include "lumivex/observation/CapabilitySnapshot.h"

#include <cerrno>

namespace lumivex {

Json CapabilitySnapshot::toJson() const {
    Json list = Json::array();
    for (const auto& [id, availability] : states) {
        list.push_back(lumivex::toJson(id));
        list.push_back(availability.toJson());
    }
    return Json{{"states", std::move(list)}};
}

Result<CapabilitySnapshot> CapabilitySnapshot::fromJson(const Json& value) {
    if (!value.is_object()) return Error{EINVAL, "capability snapshot: expected an object"};
    const auto list = value.find("states");
    if (list == value.end()) return Error{EINVAL, "capability snapshot: missing \"states\""};
    if (!list->is_array()) return Error{EINVAL, "capability snapshot: \"states\" is not an array"};
    if (list->size() % 2 != 0) {
        return Error{EINVAL, "capability snapshot: \"states\" has an odd number of elements"};
    }
    CapabilitySnapshot snapshot;
    for (std::size_t i = 0; i < list->size(); i += 2) {
        auto id = capabilityIDFromJson((*list)[i]);
        if (!id) return id.error();
        auto availability = CapabilityAvailability::fromJson((*list)[i + 1]);
        if (!availability) return availability.error();
        // A repeated id keeps its last value, as a map built from the pairs in order would.
        snapshot.states.insert_or_assign(*id, std::move(*availability));
    }
    return snapshot;
}

}  // namespace lumivex
