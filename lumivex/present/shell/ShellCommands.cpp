#include "lumivex/present/shell/ShellCommands.h"

namespace lumivex {

CommandEnabling commandEnabling(bool didOnboard, AppState state, const InterventionPhase& phase) {
    CommandEnabling e;
    e.rules = didOnboard;
    e.review = didOnboard;
    e.startFocus = state == AppState::idle && !phase.isChoosing();
    e.endFocus = state != AppState::idle;
    e.pauseFocus = state == AppState::watching;
    return e;
}

}  // namespace lumivex
