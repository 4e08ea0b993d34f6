#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The choice card's Continue, held back for four breaths' worth of seconds from the moment the
// choice content appeared.
struct ContinueGate {
    static constexpr TimeInterval kLength = 4;

    bool gated = false;        // the button is disabled
    std::int64_t seconds = 0;  // left of the gate, 0 once open
    std::string label;         // "Breathe — continue in 3", or the open title
    std::string accessibilityHint;

    bool operator==(const ContinueGate&) const = default;

    // The gate at `now` for a choice shown at `shownAt` (now when not yet shown). With reduced
    // motion the label never counts down, but the gate stays closed as long.
    static ContinueGate at(std::optional<Date> shownAt, Date now, bool reduceMotion,
                           std::int64_t grantMinutes, const Localizer& localizer);
};

}  // namespace lumivex
