#pragma once

#include <map>
#include <optional>
#include <string>

namespace lumivex {

// The coarse tree ensemble's opinion: its top class and that class's probability.
struct CoarseOpinion {
    std::string label;
    double conf = 0;
    bool operator==(const CoarseOpinion&) const = default;
};

// A classifier verdict; both tiers answer with it, and the engine's verdicts carry its parts.
struct NativeResult {
    std::string label;
    double conf = 0;
    bool confirmed = false;
    // Averaged probabilities of the labels that reach 0.005 (accurate tier only).
    std::optional<std::map<std::string, double>> probs;
    std::optional<CoarseOpinion> coarse;  // accurate tier only
    bool operator==(const NativeResult&) const = default;
};

}  // namespace lumivex
