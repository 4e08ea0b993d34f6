// Strong-sample admission: exemptions, the Leave settling window, freshness, door evidence, the
// attention run and the contact that decides whether a door is raised or owed.
#include "lumivex/engine/ladder/AttentionLadder.h"

namespace lumivex {

void AttentionLadder::dueGrantCheck() {
    const auto& session = env_.dispatcher.interventionPolicy().intentionalUseSession;
    const Date at = now();
    if (session && session->expiresAt <= at) {
        env_.dispatcher.handleIntervention(InterventionAction::timeAdvanced(at));
    }
}

void AttentionLadder::admitStrong(const std::string& key, const InterventionTarget& target,
                                  std::string_view domain,
                                  const std::optional<std::string>& bundleIdentifier,
                                  std::optional<TargetIdentity> sample, Date capturedAt,
                                  Date receivedAt, DoorEvidence::Source evidenceSource,
                                  std::optional<Workspace::FrontTab> readOf) {
    auto& memory = env_.memory;
    const Date at = now();

    const std::string_view identity =
        !domain.empty()
            ? domain
            : (bundleIdentifier ? std::string_view(*bundleIdentifier) : std::string_view());
    if (!identity.empty()) {
        // The same window sampled again leaves the stored identity as it is.
        if (const auto known = memory.lastGuardedIdentity.find(key);
            known == memory.lastGuardedIdentity.end()) {
            memory.lastGuardedIdentity.emplace(key, identity);
        } else if (known->second != identity) {
            known->second.assign(identity);
        }
    }

    if (isExempt(key, identity, at)) {
        memory.doorEvidence.reset();
        dueGrantCheck();
        return;
    }

    // The person answered Leave on this page and it stayed in front: one door per return to it.
    if (const auto left = memory.leftInPlace.find(key); left != memory.leftInPlace.end()) {
        if (onLeftPage(left->second, sample)) {
            memory.doorEvidence.reset();
            dueGrantCheck();
            return;
        }
        memory.leftInPlace.erase(left);
    }

    const auto runIt = memory.attentionRuns.find(key);
    const bool runOpen = runIt != memory.attentionRuns.end() && runIt->second.isOpen();
    const auto latched = memory.doorRequired.find(key);
    const bool isLatched = latched != memory.doorRequired.end() && latched->second;
    if (!isLatched && !runOpen) {
        if (const auto leave = memory.lastExplicitLeaveAt.find(key);
            leave != memory.lastExplicitLeaveAt.end() &&
            capturedAt - leave->second <= kLeaveSettlingWindow) {
            memory.doorEvidence.reset();
            dueGrantCheck();
            holdOpenWeak(key, capturedAt, receivedAt);
            return;
        }
    }

    // Written so that a delay that is not a number is refused too.
    const TimeInterval delay = receivedAt - capturedAt;
    if (!(delay >= DoorEvidence::kEarliestAge && delay <= DoorEvidence::kLatestAge)) {
        memory.doorEvidence.reset();
        dueGrantCheck();
        return;
    }

    if (sample) {
        TargetIdentity owner = std::move(*sample);
        if (const auto source = env_.observationSourcePid()) {
            owner.pid = *source;
        } else if (env_.workspace) {
            owner = std::move(owner).resolved(*env_.workspace);
        }
        memory.doorEvidence = DoorEvidence{.generation = env_.observationGeneration(),
                                           .target = target,
                                           .identity = std::move(owner),
                                           .capturedAt = capturedAt,
                                           .source = evidenceSource,
                                           .page = std::move(readOf)};
    } else {
        memory.doorEvidence.reset();
    }

    dueGrantCheck();

    if (!domain.empty()) {
        if (const auto end = periodEnd(target, at)) {
            auto hosts = hostsObserved(target, at);
            hosts.insert(std::string(domain));
            memory.observedHosts[target] = ObservedHosts{std::move(hosts), *end};
        }
    }

    auto& run = memory.attentionRuns[key];
    const bool wasOpen = run.isOpen();
    const auto closedAt = run.closedAt;
    run.applyStrong(capturedAt, interval(), env_.calendar);

    memory.doorDischargeDeadline.erase(key);

    if (const auto latch = memory.doorRequired.find(key);
        latch != memory.doorRequired.end() && latch->second) {
        raiseOrConfirmDoor(key, target,
                           DoorTrigger::recentContact(minutesSinceLadderEvent(key, at)), false, at,
                           capturedAt);
        return;
    }

    // A held target is held from the Leave on: once the settling window above is over, a
    // return to it is met whatever the contact window says, even one within a minute of the
    // Leave or of the last time it was put away.
    const auto& holds = env_.dispatcher.interventionPolicy().holdUntil;
    const auto hold = holds.find(target);
    const bool held = hold != holds.end() && at < hold->second;
    bool newContact = false;
    if (!wasOpen && (held || !(closedAt && at - *closedAt < kContactWindow))) {
        newContact = true;
        if (const auto last = memory.lastLadderEventAt.find(key);
            last != memory.lastLadderEventAt.end() && at - last->second <= kOwedWindow) {
            memory.doorOwed[key] = at;
        }
    }

    if (const auto owed = memory.doorOwed.find(key); owed != memory.doorOwed.end()) {
        if (at - owed->second <= kOwedWindow) {
            raiseOrConfirmDoor(key, target,
                               DoorTrigger::recentContact(minutesSinceLadderEvent(key, at)), true,
                               at, capturedAt);
            return;
        }
        memory.doorOwed.erase(owed);
    }

    if (const auto pending = memory.firstContactPending.find(key);
        pending != memory.firstContactPending.end()) {
        if (at - pending->second <= kOwedWindow) {
            newContact = true;
        } else {
            memory.firstContactPending.erase(pending);
        }
    }

    if (newContact)
        raiseOrConfirmDoor(key, target, DoorTrigger::firstContact(), true, at, capturedAt);
}

}  // namespace lumivex
