#pragma once

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Why a Leave hold ended.
enum class HoldEnd { expired, wrongCall, continued, guardEnded };

// The Leave hold published for the countdowns.
struct HoldStatus {
    InterventionTarget target;
    Date expiresAt;
    bool operator==(const HoldStatus&) const = default;
};

// The running Continue grant as the engine publishes it.
struct IntentionalUseStatus {
    InterventionTarget target;
    Date expiresAt;
    bool operator==(const IntentionalUseStatus&) const = default;
};

}  // namespace lumivex
