#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the intervention dispatcher needs of the attention ladder: whether the door evidence for
// a target is current, the ladder's bookkeeping around each step of the policy, and its
// bookkeeping for the person's answers at a door. The dispatcher calls the answer operations
// after the policy accepted the answer, with the target of the answered choice. Main loop only.
class DispatchLadderHooks {
  public:
    virtual ~DispatchLadderHooks() = default;

    // The door evidence when it is about `target`, of the current observation generation, from
    // the observed process while it is frontmost, and captured between 1 s after and 5 s before
    // `now`; none otherwise.
    virtual std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                            Date now) const = 0;
    // Before the policy takes `action` (see `DoorBookkeeping::beforeStep`).
    virtual void beforeStep(const InterventionAction& action, std::uint64_t generation) = 0;
    // After the policy's step and Leave (see `DoorBookkeeping::afterStep`).
    virtual void afterStep(const InterventionAction& action,
                           const std::vector<InterventionEffect>& effects,
                           const std::optional<IntentionalUseSession>& grantBefore, Date at) = 0;
    // The hosts the target was seen on while its grant or hold runs (what Leave closes).
    virtual std::set<std::string> hostsObserved(const InterventionTarget& target, Date at) = 0;
    // The person left the door's target.
    virtual void resolveDoorOnLeave(const InterventionTarget& target) = 0;
    // A grant started from the door.
    virtual void resolveDoorOnContinue(const InterventionTarget& target) = 0;
    // The door was reported as a wrong call at `at`.
    virtual void rollBackForWrongCall(const InterventionTarget& target, Date at) = 0;
    // The open door's page is no longer shown: the door ends as when its target leaves (`why`
    // for the log).
    virtual void endDoorOffItsPage(const std::string& why, Date at) {
        (void)why;
        (void)at;
    }
};

}  // namespace lumivex
