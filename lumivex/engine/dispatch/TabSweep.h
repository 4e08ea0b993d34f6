#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "lumivex/engine/dispatch/Interrupt.h"
#include "lumivex/platform/BrowserScripting.h"

namespace lumivex::Interrupt {

// How long each event of a sweep may wait for the browser: 300 ticks of 1/60 s, 5 seconds.
inline constexpr std::int64_t kSweepTimeoutTicks = 300;

struct SweepResult {
    // False when no scripting object could be made for the process (nothing was sent).
    bool applicationMade = false;
    CloseTally tally;
};

// Closes every tab of the browser process whose host belongs to one of the hosts: reads every
// window's tabs and their addresses in order, then closes each window's matching tabs from the
// last to the first so the earlier indexes stay valid. Sends events that may each block up to
// five seconds: call it off the main loop.
SweepResult sweepTabs(BrowserScripting& scripting, std::int32_t pid,
                      const std::set<std::string>& hosts);

}  // namespace lumivex::Interrupt
