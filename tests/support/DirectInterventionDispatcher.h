#pragma once

#include "lumivex/engine/core/InterventionDispatcher.h"

namespace lumivex {

// A stand-in for the engine's dispatcher: steps the policy, publishes the phase, the grant and
// the hold, and hands the effects to the installed handler. It writes no
// events or rows, arms no deadlines and leaves nothing on the desktop.
class DirectInterventionDispatcher : public InterventionDispatcher {
  public:
    explicit DirectInterventionDispatcher(DispatchOutputs outputs)
        : InterventionDispatcher(outputs) {}

    Effects handleIntervention(const InterventionAction& action) override;
    void persistEffects(const Effects&, std::uint64_t) override {}
    void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>&) override {}
    void syncIntentionalUse(const std::optional<IntentionalUseSession>&) override {}
    void syncLeaveHolds(const InterventionPolicy::TargetDates&) override {}
    void syncIntentionalUseDeadline() override { publishStatuses(); }
    void syncHoldDeadline() override { publishStatuses(); }
    void applyMacEffects(const Effects&) override {}

  protected:
    void publishStatuses();
};

}  // namespace lumivex
