#include "lumivex/present/door/DoorKeys.h"

namespace lumivex::DoorKeys {

DoorKeyAction returnAction(DoorControl focus) {
    switch (focus) {
        case DoorControl::continueButton:
            return DoorKeyAction::continueByKey;
        case DoorControl::wrongCall:
            return DoorKeyAction::wrongCall;
        case DoorControl::hold:
            // As a click on it: the button says to press and hold.
            return DoorKeyAction::passOn;
        case DoorControl::none:
        case DoorControl::leave:
            break;
    }
    return DoorKeyAction::leave;
}

DoorKeyAction spaceAction(DoorControl focus) {
    switch (focus) {
        case DoorControl::leave:
            return DoorKeyAction::leave;
        case DoorControl::continueButton:
            return DoorKeyAction::continueByKey;
        case DoorControl::wrongCall:
            return DoorKeyAction::wrongCall;
        case DoorControl::hold:
        case DoorControl::none:
            break;
    }
    return DoorKeyAction::passOn;
}

bool answers(DoorKeyAction action) {
    return action == DoorKeyAction::leave || action == DoorKeyAction::continueByKey ||
           action == DoorKeyAction::wrongCall;
}

DoorKeyAction route(const DoorKeyEvent& event, bool presenting, DoorFace face,
                    ContinueFriction friction) {
    using Type = DoorKeyEvent::Type;
    using Key = DoorKeyEvent::Key;
    if (!presenting || !event.onStagePanel) return DoorKeyAction::passOn;
    // A held key repeats as release and press pairs marked as repeats on some desktops (X11):
    // only a real release ends the hold.
    if (event.type == Type::keyUp && event.key == Key::space) {
        return event.autoRepeat ? DoorKeyAction::passOn : DoorKeyAction::cancelHoldPassOn;
    }
    if (event.type != Type::keyDown) return DoorKeyAction::passOn;
    // Every key on the typed-reason strip, Return included, belongs to its text field.
    if (face == DoorFace::typedReason) return DoorKeyAction::passOn;
    if (event.key == Key::returnKey) {
        // One press, one answer: a held Return's repeats do nothing more.
        if (event.autoRepeat) return DoorKeyAction::swallow;
        return returnAction(event.focus);
    }
    if (event.key == Key::space && !event.autoRepeat && face == DoorFace::card) {
        if (friction == ContinueFriction::hold) return DoorKeyAction::startSpaceHold;
        return spaceAction(event.focus);
    }
    return DoorKeyAction::passOn;
}

}  // namespace lumivex::DoorKeys
