// The ladder's tick (stale runs, discharge of abandoned doors) and the answers at the door.
#include <vector>

#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/LadderKeys.h"

namespace lumivex {

InterventionTarget AttentionLadder::targetForKey(const std::string& key) {
    // A "site:" or "app:" key gives its rule's target; any other key stands for itself.
    return exactRuleTargetForKey(key);
}

void AttentionLadder::unlatch(const std::string& key) {
    auto& memory = env_.memory;
    memory.doorRequired.erase(key);
    memory.doorOwed.erase(key);
    memory.firstContactPending.erase(key);
    memory.doorRaisedAt.erase(key);
    memory.doorDischargeDeadline.erase(key);
    removeScopedState(StoredScopedState::Kind::doorLatch, lumivex::ambientScope(key));
}

void AttentionLadder::advanceAmbientLadder(Date now) {
    {
        const auto& pending = env_.dispatcher.interventionPolicy().outcomeTracker.pending();
        if (pending && pending->deadline <= now) {
            env_.dispatcher.handleIntervention(InterventionAction::timeAdvanced(now));
        }
    }
    auto& memory = env_.memory;
    std::vector<std::string> keys;
    keys.reserve(memory.attentionRuns.size());
    for (const auto& [key, run] : memory.attentionRuns) keys.push_back(key);

    for (const auto& key : keys) {
        const auto it = memory.attentionRuns.find(key);
        if (it == memory.attentionRuns.end()) continue;
        maintainRun(it->second, now);
        const bool open = it->second.isOpen();

        const auto latch = memory.doorRequired.find(key);
        if (latch == memory.doorRequired.end() || !latch->second) continue;
        if (open) {
            memory.doorDischargeDeadline.erase(key);
            continue;
        }
        const auto deadline = memory.doorDischargeDeadline.find(key);
        if (deadline == memory.doorDischargeDeadline.end()) {
            memory.doorDischargeDeadline[key] = now + kDischargeDelay;
        } else if (deadline->second <= now) {
            resolveDoorDischarge(key, targetForKey(key), now);
        }
    }
}

void AttentionLadder::resolveDoorDischarge(const std::string& key,
                                           const InterventionTarget& /*target*/, Date now) {
    auto& memory = env_.memory;
    memory.doorDischargeDeadline.erase(key);
    env_.dispatcher.handleIntervention(InterventionAction::interruptionApplicationUnavailable());
    memory.attentionRuns[key].reset();
    unlatch(key);
    memory.doorRaisedIdentity.erase(key);
    noteLadderEvent(key, now);
    writeDoorEvent(BetaEventKind::doorResolved, key, BetaEventSource::system,
                   BetaEventOutcome::leftTarget);
}

void AttentionLadder::resolveDoorOnLeave(const InterventionTarget& target) {
    auto& memory = env_.memory;
    const auto key = ambientKey(target);
    const Date at = now();
    memory.attentionRuns[key].reset();
    memory.lastExplicitLeaveAt[key] = at;
    unlatch(key);
    memory.doorRaisedIdentity.erase(key);
    noteLadderEvent(key, at);
    writeDoorEvent(BetaEventKind::doorResolved, key, BetaEventSource::userAction,
                   BetaEventOutcome::leftTarget);
}

void AttentionLadder::resolveDoorOnContinue(const InterventionTarget& target) {
    auto& memory = env_.memory;
    const auto key = ambientKey(target);
    const Date at = now();
    if (const auto& window = env_.dispatcher.interruptionApplication();
        window && window->target.rawValue == target.rawValue && window->identity.host &&
        !window->identity.host->empty()) {
        auto hosts = hostsObserved(target, at);
        hosts.insert(*window->identity.host);
        memory.observedHosts[target] = ObservedHosts{std::move(hosts), at + kDischargeDelay};
    }
    memory.attentionRuns[key].banked = 0;
    unlatch(key);
    memory.doorRaisedIdentity.erase(key);
    noteLadderEvent(key, at);
    writeDoorEvent(BetaEventKind::doorResolved, key, BetaEventSource::userAction,
                   BetaEventOutcome::continuedIntentionally);
}

void AttentionLadder::rollBackForWrongCall(const InterventionTarget& target, Date at) {
    auto& memory = env_.memory;
    const auto key = ambientKey(target);
    auto& run = memory.attentionRuns[key];
    run.reset();
    run.banked = 0;
    unlatch(key);
    memory.lastLadderEventAt.erase(key);
    memory.lastDoorRaiseAt.erase(key);
    memory.lastExplicitLeaveAt.erase(key);
    removeScopedState(StoredScopedState::Kind::leaveMemory, lumivex::ambientScope(key));

    // The identity the door was raised on, not whatever was sampled after the raise; a latch
    // restored at launch has none and falls back to the last guarded identity.
    std::string identity;
    if (const auto raised = memory.doorRaisedIdentity.find(key);
        raised != memory.doorRaisedIdentity.end()) {
        identity = raised->second;
    } else if (const auto last = memory.lastGuardedIdentity.find(key);
               last != memory.lastGuardedIdentity.end()) {
        identity = last->second;
    }
    memory.doorRaisedIdentity.erase(key);
    const auto exemption = exemptionString(key, identity);
    memory.doorExemptUntil[exemption] = at + LadderRows::kExemptionLength;
    persistExemption(exemption, at);
    writeDoorEvent(BetaEventKind::doorResolved, key, BetaEventSource::userAction,
                   BetaEventOutcome::wrongCall);
}

}  // namespace lumivex
