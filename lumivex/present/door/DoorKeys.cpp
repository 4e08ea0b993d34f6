#include "lumivex/present/door/DoorKeys.h"

namespace lumivex::DoorKeys {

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
    if (event.key == Key::returnKey) return DoorKeyAction::leave;
    if (event.key == Key::space && !event.autoRepeat && face == DoorFace::card &&
        friction == ContinueFriction::hold) {
        return DoorKeyAction::startSpaceHold;
    }
    return DoorKeyAction::passOn;
}

}  // namespace lumivex::DoorKeys
