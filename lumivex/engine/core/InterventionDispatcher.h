#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/engine/policy/OutcomeTracker.h"

namespace lumivex {

// The one way the engine steps the intervention policy, and the effect appliers around it: event
// persistence, the scoped-state rows that mirror the policy, the grant and hold deadlines and
// Leave on the desktop. Main loop only.
class InterventionDispatcher {
  public:
    virtual ~InterventionDispatcher() = default;

    // Steps the policy and settles everything that follows before returning the effects.
    virtual std::vector<InterventionEffect> handleIntervention(
        const InterventionAction& action) = 0;

    // Writes the events the effects stand for while `generation` is the history's current one.
    virtual void persistEffects(const std::vector<InterventionEffect>& effects,
                                std::uint64_t generation) = 0;
    // Save or remove the rows that mirror the policy's outcome window, grant and holds.
    virtual void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>& snapshot) = 0;
    virtual void syncIntentionalUse(const std::optional<IntentionalUseSession>& session) = 0;
    virtual void syncLeaveHolds(const InterventionPolicy::TargetDates& holds) = 0;
    // Re-arm or cancel the grant deadline and the earliest hold deadline, publishing both.
    virtual void syncIntentionalUseDeadline() = 0;
    virtual void syncHoldDeadline() = 0;
    // Carries out the Leave effects on the desktop.
    virtual void applyMacEffects(const std::vector<InterventionEffect>& effects) = 0;
};

}  // namespace lumivex
