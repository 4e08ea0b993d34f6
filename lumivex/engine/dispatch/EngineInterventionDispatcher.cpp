#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"

#include "lumivex/engine/ladder/DoorBookkeeping.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

EngineInterventionDispatcher::EngineInterventionDispatcher(Environment environment)
    : env_(std::move(environment)), streaks_(env_.store) {
    if (env_.wake) {
        wakeSubscription_ = env_.wake->subscribe(lifetime_.guard([this] { recheckDeadlines(); }));
    }
}

std::vector<InterventionEffect> EngineInterventionDispatcher::handleIntervention(
    const InterventionAction& action) {
    auto& policy = this->policy();
    const std::uint64_t generation = env_.store.historyGeneration();
    const InterventionPhase phaseBefore = policy.phase;
    const std::optional<IntentionalUseSession> grantBefore = policy.intentionalUseSession;

    countDoorGrant(action);
    // The door evidence follows the action before the policy takes it.
    env_.ladder.beforeStep(action, env_.observationGeneration());
    if (DoorBookkeeping::endsObservation(action)) env_.state.observationSourcePid.reset();
    const Effects effects = policy.handle(action);
    env_.published.interventionPhase.setIfChanged(policy.phase);

    persistAcceptedAction(action, phaseBefore, effects, generation);
    // A grant the Focus's planned end ends was not ended by the person.
    const auto* end = action.as<InterventionAction::EndGuard>();
    persistEffects(effects, generation,
                   end && end->cause == GuardEndCause::plannedEnd ? BetaEventSource::system
                                                                  : BetaEventSource::userAction);

    syncPendingOutcome(policy.outcomeTracker.pending());
    syncIntentionalUse(policy.intentionalUseSession);
    syncLeaveHolds(policy.holdUntil);

    syncIntentionalUseDeadline();
    syncHoldDeadline();
    applyMacEffects(effects);
    env_.ladder.afterStep(action, effects, grantBefore, now());

    if (effects.empty() && env_.published.interventionPhase.get() == phaseBefore) return effects;
    if (const auto& handler = env_.state.onInterventionEffects) handler(effects);
    return effects;
}

std::vector<InterventionEffect> EngineInterventionDispatcher::endIntentionalUse() {
    const auto& status = env_.published.intentionalUseStatus.get();
    if (!status) return {};
    const InterventionTarget target = status->target;
    return handleIntervention(InterventionAction::intentionalUseEnded(target, now()));
}

void EngineInterventionDispatcher::countDoorGrant(const InterventionAction& action) {
    const auto* grant = action.as<InterventionAction::ContinueIntentionally>();
    if (!grant || grant->surface != InterventionPresentationSurface::door) return;
    // Only a grant the policy takes counts: one with a choice open and a reason given.
    const auto* choice = policy().phase.choice();
    if (!choice || text::trim(grant->intent).empty()) return;
    const std::string key = ambientKey(choice->target);
    streaks_.recordGrant(key, ambientScope(key), grant->at);
}

std::string EngineInterventionDispatcher::ambientKey(const InterventionTarget& target) const {
    if (!target.ruleID) return target.presentationLabel;
    const bool app = env_.ruleKind && env_.ruleKind(*target.ruleID) == TargetRuleKind::app;
    return (app ? "app:" : "site:") + target.ruleID->lowercased();
}

// ---- Leave on the desktop ----

void EngineInterventionDispatcher::applyMacEffects(const Effects& effects) {
    using E = InterventionEffect;
    auto& held = env_.state.interruptionApplication;
    for (const auto& effect : effects) {
        if (const auto* hide = effect.as<E::HideTarget>()) {
            if (!held || held->target.rawValue != hide->target.rawValue) {
                const auto bundle = held ? held->identity.bundleIdentifier : std::nullopt;
                env_.diagnostics.append("leave: no live application for " +
                                        hide->target.presentationLabel + " \xE2\x80\x94 held " +
                                        bundle.value_or("nil"));
                continue;
            }
            const TargetIdentity& identity = held->identity;
            LeaveRequest request;
            request.bundleIdentifier = identity.bundleIdentifier;
            request.localizedName = identity.localizedName;
            request.host = identity.host;
            request.page = held->page;
            request.pid = identity.pid;
            request.observed = env_.ladder.hostsObserved(hide->target, now());
            request.targetIsAnApp = ambientKey(hide->target).starts_with("app:");
            env_.leave.performLeave(request);
        } else if (const auto* release = effect.as<E::ReleaseIntervention>()) {
            if (held && held->target.rawValue == release->target.rawValue) held.reset();
        }
    }
}

}  // namespace lumivex
