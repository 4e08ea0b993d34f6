#include "lumivex/observation/TargetPresence.h"

#include <cerrno>
#include <string>

namespace lumivex {

std::string_view toRaw(TargetPresence presence) {
    switch (presence) {
        case TargetPresence::present:
            return "present";
        case TargetPresence::absent:
            return "absent";
        case TargetPresence::unknown:
            return "unknown";
    }
    return "";
}

template <>
std::optional<TargetPresence> fromRaw<TargetPresence>(std::string_view raw) {
    for (const auto p :
         {TargetPresence::present, TargetPresence::absent, TargetPresence::unknown}) {
        if (toRaw(p) == raw) return p;
    }
    return std::nullopt;
}

Json toJson(TargetPresence presence) {
    return std::string(toRaw(presence));
}

Result<TargetPresence> targetPresenceFromJson(const Json& value) {
    if (!value.is_string()) return Error{EINVAL, "target presence: expected a string"};
    if (auto p = fromRaw<TargetPresence>(value.get_ref<const std::string&>())) return *p;
    return Error{EINVAL, "target presence: unknown value"};
}

}  // namespace lumivex
