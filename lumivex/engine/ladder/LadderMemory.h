#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/Date.h"

namespace lumivex {

// How continuously one guarded target (one ladder key) holds attention.
struct AttentionRun {
    std::optional<Date> openSince;
    std::optional<Date> closedAt;
    std::optional<Date> lastSampleAt;
    int cleanStreak = 0;
    double banked = 0;  // seconds
    std::optional<Date> lastSettledAt;
    std::optional<Date> lastMidnightReset;

    bool isOpen() const { return openSince.has_value(); }
    bool operator==(const AttentionRun&) const = default;
};

// The window a confident sample for a target came from: a door is raised and shown only on
// current evidence.
struct DoorEvidence {
    enum class Source { observed, axSummon };

    std::uint64_t generation = 0;
    InterventionTarget target;
    TargetIdentity identity;
    Date capturedAt;
    Source source = Source::observed;

    bool operator==(const DoorEvidence& other) const {
        return generation == other.generation && target.rawValue == other.target.rawValue &&
               identity == other.identity && capturedAt == other.capturedAt &&
               source == other.source;
    }
};

// The hosts a target was seen on until the end of its grant or hold.
struct ObservedHosts {
    std::set<std::string> hosts;
    Date until;
    bool operator==(const ObservedHosts&) const = default;
};

// The attention ladder's memory. The engine holds one, fills it back at launch from the
// scoped-state rows and empties parts of it when history is deleted; the ladder reads and
// writes it otherwise. Maps are keyed by ladder key unless noted.
struct LadderMemory {
    std::map<std::string, AttentionRun> attentionRuns;
    std::map<std::string, Date> lastLadderEventAt;
    std::map<std::string, Date> lastExplicitLeaveAt;
    std::map<std::string, bool> doorRequired;
    std::map<std::string, Date> doorRaisedAt;
    std::map<std::string, Date> lastDoorRaiseAt;
    std::map<std::string, Date> doorOwed;
    std::map<std::string, Date> doorDischargeDeadline;
    std::map<std::string, Date> doorExemptUntil;  // keyed by ladder key + "|" + identity
    std::map<std::string, std::string> lastGuardedIdentity;
    std::optional<DoorEvidence> doorEvidence;
    std::map<InterventionTarget, ObservedHosts> observedHosts;

    // Time spent paused, stopped, locked or asleep must not count as attention: forget the
    // door evidence and the last sample of every run; open runs stay open.
    void suspendAttentionRuns() {
        doorEvidence.reset();
        for (auto& [key, run] : attentionRuns) run.lastSampleAt.reset();
    }
};

}  // namespace lumivex
