#include "lumivex/present/door/KeysBehindTheDoor.h"

namespace lumivex::door {

void KeysBehindTheDoor::phaseChanged(const InterventionPhase& phase, Date now) {
    const auto* choice = phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door) {
        door_.reset();
        openedAt_.reset();
        return;
    }
    if (door_ && *door_ == *choice) return;
    door_ = *choice;
    openedAt_ = now;
}

bool KeysBehindTheDoor::swallows(Date now) const {
    if (!openedAt_) return false;
    const TimeInterval since = now - *openedAt_;
    // A clock set back is no reason to keep the windows deaf.
    return since >= 0 && since < kQuietFor;
}

}  // namespace lumivex::door
