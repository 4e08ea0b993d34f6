#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"

namespace lumivex {

EngineInterventionDispatcher::EngineInterventionDispatcher(Environment environment)
    : env_(std::move(environment)) {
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

    adjustDoorEvidence(action);
    const Effects effects = policy.handle(action);
    env_.published.interventionPhase.setIfChanged(policy.phase);

    persistAcceptedAction(action, phaseBefore, effects, generation);
    persistEffects(effects, generation);

    syncPendingOutcome(policy.outcomeTracker.pending());
    syncIntentionalUse(policy.intentionalUseSession);
    syncLeaveHolds(policy.holdUntil);

    syncIntentionalUseDeadline();
    syncHoldDeadline();
    applyMacEffects(effects);
    updateLadderBookkeeping(effects, grantBefore);
    if (action.as<InterventionAction::EndGuard>()) env_.state.ladder.observedHosts.clear();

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

std::string EngineInterventionDispatcher::ambientKey(const InterventionTarget& target) const {
    if (!target.ruleID) return target.presentationLabel;
    const bool app = env_.ruleKind && env_.ruleKind(*target.ruleID) == TargetRuleKind::app;
    return (app ? "app:" : "site:") + target.ruleID->lowercased();
}

// ---- Door evidence before the step ----

void EngineInterventionDispatcher::adjustDoorEvidence(const InterventionAction& action) {
    using A = InterventionAction;
    auto& evidence = env_.state.ladder.doorEvidence;
    if (action.as<A::ObservationGenerationChanged>() || action.as<A::ObservationPaused>() ||
        action.as<A::EndGuard>() || action.as<A::HistoryDeleted>() ||
        action.as<A::InterruptionApplicationUnavailable>()) {
        evidence.reset();
        env_.state.observationSourcePid.reset();
        return;
    }
    const auto* observed = action.as<A::Observation>();
    if (!observed) return;
    const auto& obs = observed->observation;
    const std::uint64_t current = env_.observationGeneration();
    if (obs.generation != current) return;
    // Evidence of this generation about another target is not this observation's to judge.
    if (evidence && evidence->generation == current &&
        evidence->target.rawValue != obs.target.rawValue) {
        return;
    }
    const TimeInterval age = observed->receivedAt - obs.capturedAt;
    const bool fresh = age >= DoorEvidence::kEarliestAge && age <= DoorEvidence::kLatestAge;
    if (obs.presence != TargetPresence::present || !fresh) evidence.reset();
}

// ---- Ladder bookkeeping after the effects ----

std::set<std::string> EngineInterventionDispatcher::hostsObserved(const InterventionTarget& target,
                                                                  Date at) {
    auto& observed = env_.state.ladder.observedHosts;
    const auto it = observed.find(target);
    if (it == observed.end()) return {};
    if (at < it->second.until) return it->second.hosts;
    observed.erase(it);
    return {};
}

void EngineInterventionDispatcher::updateLadderBookkeeping(
    const Effects& effects, const std::optional<IntentionalUseSession>& grantBefore) {
    using E = InterventionEffect;
    auto& ladder = env_.state.ladder;
    auto& observed = ladder.observedHosts;
    for (const auto& effect : effects) {
        if (const auto* started = effect.as<E::IntentionalUseStarted>()) {
            if (auto it = observed.find(started->target); it != observed.end()) {
                it->second.until = started->expiresAt;
            }
        } else if (const auto* ended = effect.as<E::IntentionalUseEnded>()) {
            observed.erase(ended->target);
        } else if (const auto* expired = effect.as<E::IntentionalUseExpired>()) {
            const std::string key = ambientKey(expired->target);
            if (auto it = ladder.attentionRuns.find(key); it != ladder.attentionRuns.end()) {
                auto& run = it->second;
                run.openSince.reset();
                run.closedAt.reset();
                run.lastSampleAt.reset();
                run.cleanStreak = 0;
            }
            ladder.doorOwed.erase(key);
            const Date at = now();
            if (grantBefore && at - grantBefore->expiresAt <= kExpiryGrace &&
                env_.ladder.currentDoorEvidence(expired->target, at)) {
                if (auto it = observed.find(expired->target); it != observed.end()) {
                    it->second.until = grantBefore->expiresAt + kObservedHostsAfterGrant;
                }
            } else {
                observed.erase(expired->target);
            }
        } else if (const auto* recovery = effect.as<E::RecoveryPresented>()) {
            if (recovery->notice.kind == RecoveryKind::wrongCall) {
                observed.erase(recovery->notice.target);
            }
        } else if (const auto* holdEnded = effect.as<E::HoldEnded>()) {
            if (holdEnded->reason != HoldEnd::continued) observed.erase(holdEnded->target);
        } else if (effect.as<E::HistoryStateCleared>()) {
            observed.clear();
        }
    }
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
            request.pid = identity.pid;
            request.observed = hostsObserved(hide->target, now());
            request.targetIsAnApp = ambientKey(hide->target).starts_with("app:");
            env_.leave.performLeave(request);
        } else if (const auto* release = effect.as<E::ReleaseIntervention>()) {
            if (held && held->target.rawValue == release->target.rawValue) held.reset();
        }
    }
}

}  // namespace lumivex
