// The ladder's tick (stale runs, discharge of abandoned doors) and the answers at the door.
#include <vector>

#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/history/BetaEventStore.h"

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
    followDoorPage(now);
    // A page left in place whose process is no longer in front was left after all (hidden at
    // last, or the person went elsewhere): coming back to it is a return.
    if (!env_.memory.leftInPlace.empty()) frontmostChanged(env_.frontmostProcessID(), now);
    if (!env_.memory.leftInPlace.empty()) forgetPagesNoLongerShown();
    meetHeldReturn(now);
    {
        const auto& pending = env_.dispatcher.interventionPolicy().outcomeTracker.pending();
        if (pending && pending->deadline <= now) {
            env_.dispatcher.handleIntervention(InterventionAction::timeAdvanced(now));
        }
    }
    auto& memory = env_.memory;
    auto& runs = memory.attentionRuns;
    // Keeps a key's run and its discharge deadline; true when the discharge is due.
    const auto dischargeDue = [&](const std::string& key, AttentionRun& run) {
        maintainRun(run, now);
        const bool open = run.isOpen();

        const auto latch = memory.doorRequired.find(key);
        if (latch == memory.doorRequired.end() || !latch->second) return false;
        // A person kept at the door has not stayed away from its target: while the door stands
        // drawn, its discharge waits as for an open run.
        if (open || doorStands(key, now)) {
            memory.doorDischargeDeadline.erase(key);
            return false;
        }
        const auto deadline = memory.doorDischargeDeadline.find(key);
        if (deadline == memory.doorDischargeDeadline.end()) {
            memory.doorDischargeDeadline[key] = now + kDischargeDelay;
            return false;
        }
        return deadline->second <= now;
    };
    // The runs are walked where they stand while only they and the deadlines change. A discharge
    // hands the policy an action, which may change the runs: from the first one due, the walk
    // goes on over a copy of the keys left and looks each up again.
    for (auto it = runs.begin(); it != runs.end(); ++it) {
        if (!dischargeDue(it->first, it->second)) continue;
        std::vector<std::string> keys;
        for (auto rest = it; rest != runs.end(); ++rest) keys.push_back(rest->first);
        discharge(keys.front(), now);
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const auto found = runs.find(keys[i]);
            if (found == runs.end()) continue;
            if (dischargeDue(found->first, found->second)) discharge(keys[i], now);
        }
        return;
    }
}

bool AttentionLadder::doorStands(const std::string& key, Date now) const {
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door ||
        ambientKey(choice->target) != key) {
        return false;
    }
    // The hold's door after a re-close is drawn wherever the person is until it is answered.
    if (reclosedDoor()) return true;
    if (!env_.workspace) return false;
    // Any other door stands while it may stay drawn: its own panel in front, or its window.
    return doorPresentationEligible(choice->target, now, env_.frontmostProcessID(),
                                    env_.workspace->ownProcessID(), true);
}

void AttentionLadder::discharge(const std::string& key, Date now) {
    const InterventionTarget target = targetForKey(key);
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    const bool open = choice && ambientKey(choice->target) == key;
    const auto minutes = std::to_string(static_cast<long long>(kDischargeDelay / 60));
    std::string why = "discharged: its target was not in front for " + minutes + " minutes";
    if (!open) {
        log("door latch discharged: " + target.presentationLabel + " \xE2\x80\x94 " + why);
        why.clear();
    }
    // The deadline was set on the first tick that found the person away from the door's target.
    std::optional<Date> lastHere;
    if (const auto deadline = env_.memory.doorDischargeDeadline.find(key);
        deadline != env_.memory.doorDischargeDeadline.end()) {
        lastHere = deadline->second - kDischargeDelay;
    }
    resolveDoorDischarge(key, target, now, std::move(why), lastHere);
}

void AttentionLadder::resolveDoorDischarge(const std::string& key,
                                           const InterventionTarget& /*target*/, Date now,
                                           std::string why, std::optional<Date> lastHere) {
    auto& memory = env_.memory;
    memory.doorDischargeDeadline.erase(key);
    // Only this key's own choice is released: a door open for another target stays.
    if (const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
        choice && ambientKey(choice->target) == key) {
        env_.dispatcher.handleIntervention(
            InterventionAction::interruptionApplicationUnavailable(std::move(why)));
    }
    memory.attentionRuns[key].reset();
    unlatch(key);
    memory.doorRaisedIdentity.erase(key);
    // The words of the next door on this key ("You were here … ago") count from when the person
    // was last on its target.
    noteLadderEvent(key, lastHere && *lastHere < now ? *lastHere : now);
    writeDoorEvent(BetaEventKind::doorResolved, key, BetaEventSource::system,
                   BetaEventOutcome::leftTarget);
}

void AttentionLadder::resolveDoorOnLeave(const InterventionTarget& target) {
    auto& memory = env_.memory;
    const auto key = ambientKey(target);
    const Date at = now();
    memory.attentionRuns[key].reset();
    memory.lastExplicitLeaveAt[key] = at;
    // Until another window or page is in front, the page answered on raises no door again.
    if (const auto& raised = env_.dispatcher.interruptionApplication();
        raised && raised->target.rawValue == target.rawValue) {
        memory.leftInPlace.insert_or_assign(key, *raised);
    }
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
