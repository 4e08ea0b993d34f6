#pragma once

#include "lumivex/engine/core/EngineClassifier.h"

namespace lumivex {

// The one rule for the confidence floor: it follows the classifier's tier, 0.35 while verdicts
// come from the accurate tier and 0.45 from the native one.
//
// The tier wins over the person's own setting: the engine applies the tier's floor when it
// starts and the intake again before each judgement, so a floor set by hand lasts only until
// then. A stored setting is therefore only the floor of the first moments after launch.
struct ConfidencePolicy {
    static constexpr double kAccurateFloor = 0.35;
    static constexpr double kNativeFloor = 0.45;

    static double floorFor(const EngineClassifier& classifier) {
        return classifier.usingGemma() ? kAccurateFloor : kNativeFloor;
    }
};

}  // namespace lumivex
