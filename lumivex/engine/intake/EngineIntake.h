#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/engine/intake/SamplingTickRoutine.h"

namespace lumivex {

// What the engine's tick needs that the engine itself does not hold: the detector's services, the
// Accessibility reader and the running focus cycle. Given by whoever makes the engine.
struct IntakeServices {
    Detector::Services detector;
    std::shared_ptr<AccessibilityReader> accessibilityReader;
    // The focus cycle's step and the mode that guards now; without them no cycle advances and
    // the active mode guards.
    std::function<void(Date)> advanceFocusCycleIfNeeded = {};
    std::function<std::optional<std::string>()> gatingModeID = {};
    // A stand-in for tests and the simulator; the detector's own capture when empty.
    std::function<void(std::optional<Detector::BrowserWindowHint>, Detector::TextCompletion)>
        focusedWindowText = {};
};

// The intake's environment over the engine's context, writing the tick's outputs.
IntakeEnvironment intakeEnvironment(EngineContext& context, TickOutputs outputs,
                                    const IntakeServices& services);

// The engine's tick component: the sampling tick and the observation intake over the engine.
Engine::Factory<SamplingTick> samplingTickFactory(IntakeServices services);

}  // namespace lumivex
