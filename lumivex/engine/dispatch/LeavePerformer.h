#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "lumivex/platform/ports/Workspace.h"

namespace lumivex {

// What Leave acts on: the window a door was escalated on, as the dispatcher hands it over.
struct LeaveRequest {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    std::optional<std::string> host;  // the page's host at the time of the door
    std::optional<std::int32_t> pid;
    // The hosts the target was seen on during its grant or hold.
    std::set<std::string> observed;
    // The door was about an exact app rule.
    bool targetIsAnApp = false;
    // The browser's front window and its title when the door was raised.
    std::optional<Workspace::FrontTab> page = std::nullopt;

    bool operator==(const LeaveRequest&) const = default;
};

// Carries out Leave on the desktop. Called on the main loop; returns at once, and the outcome
// goes only to the diagnostics log.
class LeavePerformer {
  public:
    virtual ~LeavePerformer() = default;
    virtual void performLeave(const LeaveRequest& request) = 0;
};

}  // namespace lumivex
