#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The window a confident sample for a target came from: a door is raised and shown only on
// current evidence.
struct DoorEvidence {
    enum class Source { observed, axSummon };

    // Evidence counts from 1 s before its capture (a capture stamped a little ahead of the
    // engine's clock) to 5 s after it.
    static constexpr TimeInterval kEarliestAge = -1;
    static constexpr TimeInterval kLatestAge = 5;

    std::uint64_t generation = 0;
    InterventionTarget target;
    TargetIdentity identity;
    Date capturedAt;
    Source source = Source::observed;
    // The browser's front window and its title: as the read began, on evidence not yet raised
    // on (a door is raised only while that page is still in front); as the door went up, on the
    // evidence of the open door (what Leave's close-tab key checks the page against where the
    // page gave no host).
    std::optional<Workspace::FrontTab> page = std::nullopt;
    // A held page shown again, told by its window and title without a read: the site it was
    // left on, which the page in front must still be on when the bus shows it.
    std::optional<std::string> leftOn = std::nullopt;

    bool operator==(const DoorEvidence& other) const {
        return generation == other.generation && target.rawValue == other.target.rawValue &&
               identity == other.identity && capturedAt == other.capturedAt &&
               source == other.source && page == other.page && leftOn == other.leftOn;
    }
};

// The hosts a target was seen on until the end of its grant or hold.
struct ObservedHosts {
    std::set<std::string> hosts;
    Date until;
    bool operator==(const ObservedHosts&) const = default;
};

}  // namespace lumivex
