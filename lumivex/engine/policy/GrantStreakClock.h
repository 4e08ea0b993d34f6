#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the Continue control asks of the person: a click, a press held for one second, a typed
// reason.
enum class ContinueFriction { click, hold, typed };

// The friction after `typedTierCount` grants in the current day's window.
ContinueFriction frictionFor(std::int64_t typedTierCount);

// One target's Continue history: grants in a row (each within an hour of the one before), and
// grants in a 24-hour window that opens with its first grant and does not slide.
struct GrantStreakClock {
    static constexpr TimeInterval kStreakGap = 3600;
    static constexpr TimeInterval kTypedTierWindow = 86400;

    std::int64_t minutesIndex = 0;
    std::optional<Date> lastGrantAt;
    std::int64_t typedTierCount = 0;
    std::optional<Date> typedTierWindowStartedAt;

    bool operator==(const GrantStreakClock&) const = default;

    void recordGrant(Date at);
    // The grants in the window still open at `now`; 0 once it has closed.
    std::int64_t currentTypedTierCount(Date now) const;
    // The grants in a row as of `now`; 0 once an hour has passed since the last.
    std::int64_t currentMinutesIndex(Date now) const;
};

// The clocks of the doors, by ladder key.
using ContinueClocks = std::map<std::string, GrantStreakClock>;

}  // namespace lumivex
