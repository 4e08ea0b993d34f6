#include "support/DirectInterventionDispatcher.h"

namespace lumivex {

InterventionDispatcher::Effects DirectInterventionDispatcher::handleIntervention(
    const InterventionAction& action) {
    auto& policy = state().policy;
    const InterventionPhase phaseBefore = policy.phase;
    auto effects = policy.handle(action);
    outputs().interventionPhase.setIfChanged(policy.phase);
    publishStatuses();
    if (effects.empty() && outputs().interventionPhase.get() == phaseBefore) {
        return effects;
    }
    handOn(effects);
    return effects;
}

void DirectInterventionDispatcher::publishStatuses() {
    const auto& policy = this->policy();
    std::optional<IntentionalUseStatus> grant;
    if (const auto& session = policy.intentionalUseSession) {
        grant = IntentionalUseStatus{session->target, session->expiresAt};
    }
    outputs().intentionalUseStatus.setIfChanged(grant);
    outputs().holdStatus.setIfChanged(policy.holdStatus());
    outputs().holds.setIfChanged(policy.holdStatuses());
}

}  // namespace lumivex
