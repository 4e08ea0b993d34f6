#pragma once

#include "lumivex/engine/policy/GrantStreakClock.h"

namespace lumivex {

// One key event as the door's key monitor sees it.
struct DoorKeyEvent {
    enum class Type { keyDown, keyUp, other };
    enum class Key { returnKey, space, escape, other };
    Type type = Type::keyDown;
    Key key = Key::other;
    bool autoRepeat = false;
    // The event belongs to one of the stage's panels.
    bool onStagePanel = true;
};

// What the door makes of a key event.
enum class DoorKeyAction {
    passOn,            // the event goes on unchanged
    cancelHoldPassOn,  // a running Space hold ends; the event goes on
    leave,             // Leave from the Return key; the event is swallowed
    startSpaceHold,    // Space held on a hold card; the event is swallowed
};

// The face of the door the event meets.
enum class DoorFace { none, card, typedReason };

namespace DoorKeys {

// The door's key table. Escape is not here: the stage panel hands it to its own handler, so it
// leaves from the card and the typed-reason strip alike.
DoorKeyAction route(const DoorKeyEvent& event, bool presenting, DoorFace face,
                    ContinueFriction friction);

inline bool swallows(DoorKeyAction action) {
    return action == DoorKeyAction::leave || action == DoorKeyAction::startSpaceHold;
}

}  // namespace DoorKeys

}  // namespace lumivex
