#include "lumivex/engine/ladder/DoorBookkeeping.h"

#include "lumivex/engine/ladder/LadderKeys.h"

namespace lumivex {

bool DoorBookkeeping::endsObservation(const InterventionAction& action) {
    using A = InterventionAction;
    return action.as<A::ObservationGenerationChanged>() || action.as<A::ObservationPaused>() ||
           action.as<A::EndGuard>() || action.as<A::HistoryDeleted>() ||
           action.as<A::InterruptionApplicationUnavailable>();
}

const DoorEvidence* DoorBookkeeping::currentIn(
    const std::optional<DoorEvidence>& evidence, const InterventionTarget& target,
    std::uint64_t generation, std::optional<std::int32_t> sourcePid,
    const std::function<std::optional<std::int32_t>()>& frontmostPid, Date now) {
    if (!evidence || evidence->target.rawValue != target.rawValue) return nullptr;
    if (evidence->generation != generation) return nullptr;
    if (sourcePid) {
        const auto front = frontmostPid();
        if (!front || *front != *sourcePid) return nullptr;
    }
    const TimeInterval age = now - evidence->capturedAt;
    if (!(age >= DoorEvidence::kEarliestAge && age <= DoorEvidence::kLatestAge)) return nullptr;
    return &*evidence;
}

void DoorBookkeeping::beforeStep(const InterventionAction& action,
                                 std::uint64_t currentGeneration) {
    auto& evidence = memory_.doorEvidence;
    if (endsObservation(action)) {
        evidence.reset();
        return;
    }
    const auto* observed = action.as<InterventionAction::Observation>();
    if (!observed) return;
    const auto& obs = observed->observation;
    if (obs.generation != currentGeneration) return;
    // Evidence of this generation about another target is not this observation's to judge.
    if (evidence && evidence->generation == currentGeneration &&
        evidence->target.rawValue != obs.target.rawValue) {
        return;
    }
    const TimeInterval age = observed->receivedAt - obs.capturedAt;
    const bool fresh = age >= DoorEvidence::kEarliestAge && age <= DoorEvidence::kLatestAge;
    if (obs.presence != TargetPresence::present || !fresh) evidence.reset();
}

std::set<std::string> DoorBookkeeping::hostsObserved(const InterventionTarget& target, Date at) {
    auto& observed = memory_.observedHosts;
    const auto it = observed.find(target);
    if (it == observed.end()) return {};
    if (at < it->second.until) return it->second.hosts;
    observed.erase(it);
    return {};
}

void DoorBookkeeping::resetRunAfterGrant(const InterventionTarget& target) {
    const std::string key = ambientKey(target, ruleKind_);
    if (auto it = memory_.attentionRuns.find(key); it != memory_.attentionRuns.end()) {
        auto& run = it->second;
        run.openSince.reset();
        run.closedAt.reset();
        run.lastSampleAt.reset();
        run.cleanStreak = 0;
    }
    memory_.doorOwed.erase(key);
}

void DoorBookkeeping::afterStep(
    const InterventionAction& action, const std::vector<InterventionEffect>& effects,
    const std::optional<IntentionalUseSession>& grantBefore, Date at,
    const std::function<bool(const InterventionTarget&)>& evidenceCurrent) {
    using E = InterventionEffect;
    auto& observed = memory_.observedHosts;
    for (const auto& effect : effects) {
        if (const auto* started = effect.as<E::IntentionalUseStarted>()) {
            if (auto it = observed.find(started->target); it != observed.end()) {
                it->second.until = started->expiresAt;
            }
        } else if (const auto* ended = effect.as<E::IntentionalUseEnded>()) {
            // A grant ended early leaves the ladder as one that ran out: the run Continue kept
            // open is closed, so staying on the page or coming back is a new contact that raises
            // the door again (owed, as the Continue stamped a ladder event).
            resetRunAfterGrant(ended->target);
            observed.erase(ended->target);
        } else if (const auto* expired = effect.as<E::IntentionalUseExpired>()) {
            resetRunAfterGrant(expired->target);
            if (grantBefore && at - grantBefore->expiresAt <= kExpiryGrace &&
                evidenceCurrent(expired->target)) {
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
    if (action.as<InterventionAction::EndGuard>()) observed.clear();
}

}  // namespace lumivex
