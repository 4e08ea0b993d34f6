#pragma once

#include <cstdint>
#include <optional>

#include "lumivex/engine/core/ObservationGenerationGate.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the parts that read or react to the frontmost window share: the generation that drops
// stale results, the process the current generation reads, and how long a screen read in flight
// holds off the next observation. The engine owns it and hands it by reference; the intake opens
// generations and stamps reads, the lifecycle and the ladder end them. Main loop only.
struct ObservationState {
    ObservationGenerationGate generation;
    std::optional<std::int32_t> sourcePid;
    std::optional<Date> screenReadInFlightUntil;
};

}  // namespace lumivex
