// Door evidence and the hosts observed while a grant or hold runs.
#include <algorithm>

#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/DoorBookkeeping.h"

namespace lumivex {

namespace {

// The window's owner is frontmost and is not this process.
bool ownsFront(const TargetIdentity& identity, std::optional<std::int32_t> frontmostPid,
               std::int32_t ownPid) {
    return identity.pid && frontmostPid && *identity.pid == *frontmostPid &&
           *identity.pid != ownPid;
}

}  // namespace

std::optional<DoorEvidence> AttentionLadder::currentDoorEvidence(const InterventionTarget& target,
                                                                 Date now) const {
    const auto* held = heldDoorEvidence(target, now);
    return held ? std::optional<DoorEvidence>(*held) : std::nullopt;
}

const DoorEvidence* AttentionLadder::heldDoorEvidence(const InterventionTarget& target,
                                                      Date now) const {
    return DoorBookkeeping::currentIn(env_.memory.doorEvidence, target,
                                      env_.observationGeneration(), env_.observationSourcePid(),
                                      env_.frontmostProcessID, now);
}

bool AttentionLadder::doorPresentationEligible(const InterventionTarget& target, Date now,
                                               std::optional<std::int32_t> frontmostPid,
                                               std::int32_t ownPid, bool alreadyVisible) const {
    // The door a hold's re-close came with is about a page put away on purpose: it is drawn
    // where the person is now, window or no window, and stays up until it is answered.
    if (const auto* reclosed = reclosedDoor();
        reclosed && reclosed->target.rawValue == target.rawValue) {
        return true;
    }
    if (!alreadyVisible) {
        const auto* evidence = heldDoorEvidence(target, now);
        if (!evidence || !ownsFront(evidence->identity, frontmostPid, ownPid)) return false;
        // A window put away is not drawn over, whatever the front still reads.
        const auto app = env_.workspace
                             ? env_.workspace->runningApplication(*evidence->identity.pid)
                             : std::nullopt;
        return !(app && app->hidden);
    }
    // The door's own panel is in front of the guarded window.
    if (frontmostPid && *frontmostPid == ownPid) return true;
    const auto* choice = env_.dispatcher.interventionPolicy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door ||
        choice->target.rawValue != target.rawValue) {
        return false;
    }
    const auto& escalated = env_.dispatcher.interruptionApplication();
    return escalated && escalated->target.rawValue == target.rawValue &&
           ownsFront(escalated->identity, frontmostPid, ownPid);
}

std::optional<Date> AttentionLadder::periodEnd(const InterventionTarget& target, Date now) const {
    const auto& policy = env_.dispatcher.interventionPolicy();
    std::optional<Date> end;
    if (const auto& grant = policy.intentionalUseSession;
        grant && grant->target.rawValue == target.rawValue && now < grant->expiresAt) {
        end = grant->expiresAt;
    }
    if (const auto hold = policy.holdUntil.find(target);
        hold != policy.holdUntil.end() && now < hold->second) {
        end = end ? std::max(*end, hold->second) : hold->second;
    }
    return end;
}

std::set<std::string> AttentionLadder::hostsObserved(const InterventionTarget& target, Date now) {
    return DoorBookkeeping(env_.memory, ruleKindLookup()).hostsObserved(target, now);
}

void AttentionLadder::restampObservedHosts(const InterventionTarget& target, Date until) {
    auto& observed = env_.memory.observedHosts;
    if (const auto it = observed.find(target); it != observed.end()) it->second.until = until;
}

}  // namespace lumivex
