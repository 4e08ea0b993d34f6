#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/engine/core/EnginePublished.h"
#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/engine/core/ObservationGenerationGate.h"
#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/ObservationLifecycle.h"
#include "lumivex/platform/Date.h"
#include "lumivex/platform/NativeResult.h"
#include "lumivex/platform/ProcessActivity.h"
#include "lumivex/platform/Signal.h"
#include "lumivex/platform/Uuid.h"

namespace lumivex {

// The state the engine's parts still share on the main loop, grouped by the part that owns it.
// The core's lifecycle fields and the focus cycle's own fields are private to their owners; the
// groups below are to follow. The ladder's memory is written only through the ladder (the intake
// and the history-deletion hook ask it to forget), except by the dispatcher's door bookkeeping.
struct EngineMembers {
    // Intervention dispatch, grant and hold deadlines, Leave.
    std::optional<DoorEvidence> interruptionApplication;
    InterventionPolicy interventionPolicy;
    // Installed by the application object; receives every effect list the dispatcher hands on.
    std::function<void(const std::vector<InterventionEffect>&)> onInterventionEffects;
    std::optional<Uuid> pendingOutcomeStateID;
    std::optional<Uuid> intentionalUseStateID;

    // Lifecycle (the core).
    ObservationLifecycle observationLifecycle;

    // The attention ladder.
    LadderMemory ladder;
};

}  // namespace lumivex
