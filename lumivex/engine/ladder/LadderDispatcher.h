#pragma once

#include <optional>

#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionPolicy.h"

namespace lumivex {

// What the ladder needs of the engine's intervention dispatch: the one way to step the policy,
// a read of the policy's state, and the window the open door was escalated on (the dispatcher's
// field, which the ladder sets when it escalates). Main loop only.
class LadderDispatcher {
  public:
    virtual ~LadderDispatcher() = default;

    // Steps the policy and settles everything that follows (events, rows, deadlines, effects).
    virtual void handleIntervention(const InterventionAction& action) = 0;
    virtual const InterventionPolicy& interventionPolicy() const = 0;
    virtual const std::optional<DoorEvidence>& interruptionApplication() const = 0;
    // Copied into the field: a door confirmed on every tick reuses what the field holds.
    virtual void setInterruptionApplication(const std::optional<DoorEvidence>& evidence) = 0;
    virtual void setInterruptionApplication(const DoorEvidence& evidence) = 0;
    // The open door is over a held target's page the person did not leave: the hold closes it
    // only on the answer. False where the hold put the page away as the door was raised.
    virtual bool closeAwaitsAnswer(const InterventionTarget& target) const {
        static_cast<void>(target);
        return false;
    }
    // A Leave on the desktop was started and its result is not in yet (bounded).
    virtual bool leaveUnderWay(Date now) const {
        static_cast<void>(now);
        return false;
    }
    // The page the person answered Leave on under a running hold, in process `pid`, that Leave
    // took off the screen and `front` shows again (see `InterventionDispatcher`). None here.
    virtual std::optional<DoorEvidence> heldPageShownAgain(std::int32_t pid,
                                                           const Workspace::FrontTab& front,
                                                           Date now) const {
        static_cast<void>(pid);
        static_cast<void>(front);
        static_cast<void>(now);
        return std::nullopt;
    }
    // The last Leave hid this window of the process: a page answered on there did not stay.
    virtual bool leaveHidWindow(std::int32_t pid, std::uint32_t window) const {
        static_cast<void>(pid);
        static_cast<void>(window);
        return false;
    }
};

}  // namespace lumivex
