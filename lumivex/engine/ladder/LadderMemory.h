#pragma once

#include <map>
#include <optional>
#include <string>

#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/ladder/AttentionRun.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The attention ladder's memory. The engine's ladder component holds one, fills it back at launch
// from the scoped-state rows and empties parts of it when history is deleted; the ladder reads
// and writes it otherwise, and the dispatcher's steps reach it only through the component's
// bookkeeping. Maps are keyed by ladder key unless noted.
struct LadderMemory {
    std::map<std::string, AttentionRun> attentionRuns;
    std::map<std::string, Date> lastLadderEventAt;
    std::map<std::string, Date> lastExplicitLeaveAt;
    std::map<std::string, bool> doorRequired;
    std::map<std::string, Date> doorRaisedAt;
    std::map<std::string, Date> lastDoorRaiseAt;
    std::map<std::string, Date> doorOwed;
    // A first-contact door that found another choice on screen, since when: tried again on the
    // key's later strong samples until one is raised, for an hour at most.
    std::map<std::string, Date> firstContactPending;
    std::map<std::string, Date> doorDischargeDeadline;
    std::map<std::string, Date> doorExemptUntil;  // keyed by ladder key + "|" + identity
    std::map<std::string, std::string> lastGuardedIdentity;
    // The guarded identity the latched door was raised on: what a wrong call exempts.
    std::map<std::string, std::string> doorRaisedIdentity;
    std::optional<DoorEvidence> doorEvidence;
    std::map<InterventionTarget, ObservedHosts> observedHosts;
    // The window the person answered Leave on, while it has stayed in front since (a Leave that
    // could not take it off the screen): no door rises for the key on it again until another
    // window or page has been in front.
    std::map<std::string, DoorEvidence> leftInPlace;

    // Time spent paused, stopped, locked or asleep must not count as attention: forget the
    // door evidence and the last sample of every run; open runs stay open.
    void suspendAttentionRuns() {
        doorEvidence.reset();
        for (auto& [key, run] : attentionRuns) run.lastSampleAt.reset();
    }
};

}  // namespace lumivex
