#pragma once

#include <cstdint>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetPresence.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What one observation says about a watched target. Equal when generation, the target's raw
// value, presence and capture time are all equal.
struct CoarseTargetObservation {
    std::uint64_t generation = 0;
    InterventionTarget target;
    TargetPresence presence = TargetPresence::unknown;
    Date capturedAt;

    bool operator==(const CoarseTargetObservation&) const = default;
};

}  // namespace lumivex
