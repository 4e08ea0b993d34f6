#include "lumivex/engine/core/DirectInterventionDispatcher.h"

namespace lumivex {

InterventionDispatcher::Effects DirectInterventionDispatcher::handleIntervention(
    const InterventionAction& action) {
    auto& policy = state().policy;
    const InterventionPhase phaseBefore = policy.phase;
    auto effects = policy.handle(action);
    context_.published.interventionPhase.setIfChanged(policy.phase);
    publishStatuses();
    if (effects.empty() && context_.published.interventionPhase.get() == phaseBefore) {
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
    context_.published.intentionalUseStatus.setIfChanged(grant);
    context_.published.holdStatus.setIfChanged(policy.holdStatus());
}

}  // namespace lumivex
