#pragma once

#include <string_view>
#include <vector>

#include "lumivex/model/GuardMode.h"

namespace lumivex::launcher {

// The modes the launcher lists under its heading: every mode but the selected one, most recently
// used first. Four or fewer show as rows; from five on, three rows and a "more" menu for the rest.
struct ModeListing {
    static constexpr std::size_t kRowsBeforeMore = 3;
    static constexpr std::size_t kMostRowsWithoutMore = 4;

    std::vector<GuardMode> visible;
    std::vector<GuardMode> hidden;

    // From the modes in recent order and the id of the selected mode.
    static ModeListing of(const std::vector<GuardMode>& recentModes, std::string_view activeModeID);
};

}  // namespace lumivex::launcher
