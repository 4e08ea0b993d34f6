#pragma once

#include <optional>
#include <string_view>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// Whether a watched target is in front of the person.
enum class TargetPresence { present, absent, unknown };

std::string_view toRaw(TargetPresence presence);
template <>
std::optional<TargetPresence> fromRaw<TargetPresence>(std::string_view raw);

// Coded as its raw value.
Json toJson(TargetPresence presence);
Result<TargetPresence> targetPresenceFromJson(const Json& value);

}  // namespace lumivex
