#pragma once

#include <optional>

#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex::door {

// Keys the person was typing into a page as its door rose, or as a hold put its window away
// again, go on to whatever window the desktop hands the keyboard next, and that can be one of
// the app's own. They were meant for the page: while a door waits to be drawn the app's windows
// take none of them, for a bounded while, so a door that is never drawn cannot leave them deaf.
class KeysBehindTheDoor {
  public:
    static constexpr TimeInterval kQuietFor = 3.0;

    // The engine's phase as it changes; a door that replaces another starts the quiet again.
    void phaseChanged(const InterventionPhase& phase, Date now);
    // Whether a key that reaches one of the app's windows now is one of those keys.
    bool swallows(Date now) const;

  private:
    std::optional<InterventionContext> door_;
    std::optional<Date> openedAt_;
};

}  // namespace lumivex::door
