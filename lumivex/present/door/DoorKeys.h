#pragma once

#include "lumivex/engine/policy/GrantStreakClock.h"

namespace lumivex {

// The card's control that holds the keyboard focus, as far as the door's keys care.
enum class DoorControl { none, leave, continueButton, hold, wrongCall };

// One key event as the door's key monitor sees it.
struct DoorKeyEvent {
    enum class Type { keyDown, keyUp, other };
    enum class Key { returnKey, space, escape, other };
    Type type = Type::keyDown;
    Key key = Key::other;
    bool autoRepeat = false;
    // The event belongs to one of the stage's panels.
    bool onStagePanel = true;
    // The control the keyboard is on.
    DoorControl focus = DoorControl::none;
    // Tells one key from another (the toolkit's key code); 0 names the key by `key` alone.
    int code = 0;
    // The desktop's own code of the key (an X keycode), by which the keyboard can be asked
    // whether it is still down; 0 when the desktop gave none.
    int nativeCode = 0;
};

// What the door makes of a key event.
enum class DoorKeyAction {
    passOn,            // the event goes on unchanged
    cancelHoldPassOn,  // a running Space hold ends; the event goes on
    leave,             // Leave from the Return key (or Space on Leave); the event is swallowed
    continueByKey,     // Return or Space on the focused Continue: what a click does; swallowed
    wrongCall,         // Return or Space on the focused wrong call; swallowed
    startSpaceHold,    // Space held on a hold card; the event is swallowed
    swallow,           // taken and dropped (a held Return's repeats)
};

// The face of the door the event meets.
enum class DoorFace { none, card, typedReason };

namespace DoorKeys {

// The door's key table. Return acts on the control the keyboard is on: Leave (where the door
// opens, and when no control has the keyboard), Continue, the wrong call; on the held Continue it
// goes to the button, which says how to continue. Space on a card whose Continue is held starts
// the hold; on any other card it answers on its press for the button the keyboard is on, as
// Return does, so that the door holds the key until it is released (a button that answers on the
// release would let a held key's repeats reach the window behind once the door has gone). Escape is
// not here: the stage panel hands it to its own handler, so it leaves from the card and the
// typed-reason strip alike. Which keys the door takes at all (none before its answers have
// appeared, none held from before, the answering key's repeats) is the overlay's.
DoorKeyAction route(const DoorKeyEvent& event, bool presenting, DoorFace face,
                    ContinueFriction friction);

// What Return does with the keyboard on `focus`, on a card.
DoorKeyAction returnAction(DoorControl focus);
// What Space does with the keyboard on `focus`, on a card whose Continue is a click: what a press
// of that button does; nothing where no button has the keyboard.
DoorKeyAction spaceAction(DoorControl focus);

// Whether the action answers the door.
bool answers(DoorKeyAction action);

inline bool swallows(DoorKeyAction action) {
    return action != DoorKeyAction::passOn && action != DoorKeyAction::cancelHoldPassOn;
}

}  // namespace DoorKeys

}  // namespace lumivex
