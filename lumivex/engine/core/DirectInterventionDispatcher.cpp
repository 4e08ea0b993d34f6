#include "lumivex/engine/core/DirectInterventionDispatcher.h"

#include "lumivex/engine/core/Engine.h"

namespace lumivex {

std::vector<InterventionEffect> DirectInterventionDispatcher::handleIntervention(
    const InterventionAction& action) {
    auto& policy = context_.members.interventionPolicy;
    const InterventionPhase phaseBefore = policy.phase;
    auto effects = policy.handle(action);
    context_.published.interventionPhase.setIfChanged(policy.phase);
    publishStatuses();
    if (effects.empty() && context_.published.interventionPhase.get() == phaseBefore) {
        return effects;
    }
    if (const auto& handler = context_.members.onInterventionEffects) handler(effects);
    return effects;
}

void DirectInterventionDispatcher::publishStatuses() {
    const auto& policy = context_.members.interventionPolicy;
    std::optional<IntentionalUseStatus> grant;
    if (const auto& session = policy.intentionalUseSession) {
        grant = IntentionalUseStatus{session->target, session->expiresAt};
    }
    context_.published.intentionalUseStatus.setIfChanged(grant);
    context_.published.holdStatus.setIfChanged(policy.holdStatus());
}

}  // namespace lumivex
