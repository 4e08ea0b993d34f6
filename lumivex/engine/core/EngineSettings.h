#pragma once

#include <optional>
#include <string_view>

#include "lumivex/engine/core/ConfidencePolicy.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The engine's three tunables as user defaults hold them. A stored value counts when it is a
// finite number; anything else gives the default.
struct EngineSettings {
    static constexpr std::string_view kIntervalKey = "interval";
    static constexpr std::string_view kConfidenceFloorKey = "confidenceFloor";
    static constexpr std::string_view kManualSuppressionKey = "beta.manualSuppression";

    static constexpr TimeInterval kDefaultInterval = 2.0;
    static constexpr double kDefaultConfidenceFloor = ConfidencePolicy::kNativeFloor;
    static constexpr TimeInterval kDefaultManualSuppression = 0;

    // The tick period is kept within these bounds; a zero or negative period is refused.
    static constexpr TimeInterval kMinimumInterval = 0.5;
    static constexpr TimeInterval kMaximumInterval = 60;

    TimeInterval interval = kDefaultInterval;
    double confidenceFloor = kDefaultConfidenceFloor;
    TimeInterval manualSuppression = kDefaultManualSuppression;

    static EngineSettings read(const UserDefaults& defaults);

    // The tick period to use for `seconds`: none when it is not finite or not above zero,
    // otherwise the value clamped to the bounds.
    static std::optional<TimeInterval> acceptedInterval(double seconds);
};

}  // namespace lumivex
