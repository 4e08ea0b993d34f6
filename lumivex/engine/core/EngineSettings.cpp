#include "lumivex/engine/core/EngineSettings.h"

#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {

std::optional<double> finiteNumber(const UserDefaults& defaults, std::string_view key) {
    const auto value = defaults.number(key);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<TimeInterval> EngineSettings::acceptedInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return std::clamp(seconds, kMinimumInterval, kMaximumInterval);
}

EngineSettings EngineSettings::read(const UserDefaults& defaults) {
    EngineSettings settings;
    if (auto stored = finiteNumber(defaults, kIntervalKey)) {
        settings.interval = acceptedInterval(*stored).value_or(kDefaultInterval);
    }
    if (auto stored = finiteNumber(defaults, kConfidenceFloorKey)) {
        settings.confidenceFloor = *stored;
    }
    if (auto stored = finiteNumber(defaults, kManualSuppressionKey)) {
        settings.manualSuppression = *stored;
    }
    return settings;
}

}  // namespace lumivex
