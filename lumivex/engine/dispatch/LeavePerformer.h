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
    // A held page shown again, known by `page`: the site it was left on.
    std::optional<std::string> leftOn = std::nullopt;

    bool operator==(const LeaveRequest&) const = default;
};

// Carries out Leave on the desktop. Called on the main loop; returns at once, and the outcome
// goes only to the diagnostics log.
class LeavePerformer {
  public:
    virtual ~LeavePerformer() = default;
    virtual void performLeave(const LeaveRequest& request) = 0;
    // Whether a Leave took this page off the screen, its window hidden or its tab closed, and
    // `front` (the process's front window and its title now) shows it again. A Leave started on
    // the page's window since forgets it, whatever came of that Leave. False where nothing is
    // remembered.
    virtual bool putAwayPageShown(std::int32_t pid, const Workspace::FrontTab& front) const {
        static_cast<void>(pid);
        static_cast<void>(front);
        return false;
    }
};

}  // namespace lumivex
