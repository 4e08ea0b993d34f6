#pragma once

#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the lifecycle asks of the running focus cycle. Main loop only.
class FocusCycleHooks {
  public:
    virtual ~FocusCycleHooks() = default;

    // The Focus ended: the cycle is cleared (and its stored copy removed).
    virtual void clearFocusCycle() = 0;
    // A pause of `paused` seconds ended while the cycle ran: move it later by that much.
    virtual void shiftFocusCycle(TimeInterval paused) = 0;
};

}  // namespace lumivex
