#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lumivex/engine/core/EnginePublished.h"

namespace lumivex {

class FocusCycleHooks;
class InterventionDispatcher;
class LadderHooks;
class SamplingTick;

// The published values each part of the engine writes. The engine hands a part references to
// its own values when it makes it; the part reads every other value through `published()`.

// The dispatcher: the policy's phase, the running grant and the Leave hold.
struct DispatchOutputs {
    Published<InterventionPhase>& interventionPhase;
    Published<std::optional<IntentionalUseStatus>>& intentionalUseStatus;
    Published<std::optional<HoldStatus>>& holdStatus;
    Published<std::vector<HoldStatus>>& holds;
};

// The last verdict shown while a Focus is watched (the ladder's re-judgement and the tick's app
// rules), and the application in front.
struct VerdictOutputs {
    Published<std::string>& lastLabel;
    Published<double>& lastConfidence;
    Published<std::string>& lastSource;
    Published<std::string>& lastApp;

    void publish(const std::string& label, double confidence, const std::string& source,
                 const std::string& app) const {
        lastLabel.setIfChanged(label);
        lastConfidence.setIfChanged(confidence);
        lastSource.setIfChanged(source);
        lastApp.setIfChanged(app);
    }
};

// The focus cycle and the minutes chosen at its edge.
struct FocusOutputs {
    Published<std::optional<FocusCycleState>>& focusCycle;
    Published<std::map<FocusBoundaryOffer::Kind, std::int64_t>>& boundaryDraft;
};

// The sampling tick: whether the screen is locked as the tick finds it, and the verdicts it
// publishes itself.
struct TickOutputs {
    Published<bool>& screenLocked;
    VerdictOutputs verdict;
};

// Which outputs a part is made with.
template <class Part>
struct PartOutputsOf;
template <>
struct PartOutputsOf<InterventionDispatcher> {
    using type = DispatchOutputs;
};
template <>
struct PartOutputsOf<LadderHooks> {
    using type = VerdictOutputs;
};
template <>
struct PartOutputsOf<FocusCycleHooks> {
    using type = FocusOutputs;
};
template <>
struct PartOutputsOf<SamplingTick> {
    using type = TickOutputs;
};

}  // namespace lumivex
