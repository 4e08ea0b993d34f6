#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The shape of a Focus: `rounds` work blocks of `workMinutes` with rests of `restMinutes` between
// them, or one continuous stretch of `workMinutes`. Any values are held as they are; the places
// that compute from a structure clamp what they use.
struct FocusStructure {
    std::int64_t workMinutes = 25;
    std::int64_t restMinutes = 5;
    std::int64_t rounds = 4;
    bool oneStretch = false;

    // The default of a new or migrated mode: 25 / 5 / 4, not one stretch.
    static FocusStructure standard() { return {}; }

    // "work/rest/rounds/1 or 0", such as "25/5/4/0".
    std::string rawValue() const;
    // Four integers between slashes (empty pieces ignored), or else a JSON object holding the four
    // fields; none for anything else.
    static std::optional<FocusStructure> fromRaw(std::string_view raw);

    // Planned length of the whole Focus in seconds: at least one block of at least a minute, rests
    // only between blocks, a negative rest counting as none.
    TimeInterval totalDuration() const;

    // Coded as its raw form, one JSON string.
    Json toJson() const { return rawValue(); }
    static std::optional<FocusStructure> fromJson(const Json& value);

    bool operator==(const FocusStructure&) const = default;
};

}  // namespace lumivex
