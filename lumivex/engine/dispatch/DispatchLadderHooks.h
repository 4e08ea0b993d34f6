#pragma once

#include <optional>

#include "lumivex/engine/ladder/LadderMemory.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/Date.h"

namespace lumivex {

// What the intervention dispatcher needs of the attention ladder: whether the door evidence for
// a target is current, and the ladder's bookkeeping for the person's answers at a door. The
// dispatcher calls the answer operations after the policy accepted the answer, with the target
// of the answered choice. Main loop only.
class DispatchLadderHooks {
  public:
    virtual ~DispatchLadderHooks() = default;

    // The door evidence when it is about `target`, of the current observation generation, from
    // the observed process while it is frontmost, and captured between 1 s after and 5 s before
    // `now`; none otherwise.
    virtual std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                            Date now) const = 0;
    // The person left the door's target.
    virtual void resolveDoorOnLeave(const InterventionTarget& target) = 0;
    // A grant started from the door.
    virtual void resolveDoorOnContinue(const InterventionTarget& target) = 0;
    // The door was reported as a wrong call at `at`.
    virtual void rollBackForWrongCall(const InterventionTarget& target, Date at) = 0;
};

}  // namespace lumivex
