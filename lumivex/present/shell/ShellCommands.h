#pragma once

#include <cstdint>

#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/model/AppState.h"

namespace lumivex {

// Which commands of the View and Focus menus can be chosen now.
struct CommandEnabling {
    bool rules = false;
    bool review = false;
    bool startFocus = false;
    bool endFocus = false;
    bool pauseFocus = false;
    bool operator==(const CommandEnabling&) const = default;
};

CommandEnabling commandEnabling(bool didOnboard, AppState state, const InterventionPhase& phase);

// A View-menu command handed to Home: where to go, and a serial that makes a repeated command
// new.
struct HomeCommand {
    enum class Destination { rules, review };
    Destination destination = Destination::rules;
    std::int64_t serial = 0;
    bool operator==(const HomeCommand&) const = default;
};

}  // namespace lumivex
