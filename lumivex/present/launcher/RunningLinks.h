#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/launcher/LauncherHost.h"

namespace lumivex::launcher {

// One quiet link acting on the running Focus.
struct RunningLink {
    enum class Action { resume, pause, skipRest, restNow, extendFocus, answer, endFocus };

    Action action = Action::endFocus;
    std::string title;       // the visible words
    std::string label;       // the screen-reader name
    std::string identifier;  // for automation; empty when it has none
    // For a block-edge answer: the offer, and on the closed page the editable minutes shown after
    // the link (none for an offer without minutes and on the launcher page).
    std::optional<FocusBoundaryOffer> offer;
    std::optional<std::int64_t> minutes;
    // Whether it belongs to the closed page (the row under the status line) rather than the open
    // launcher; each takes keyboard focus only while its page shows.
    bool onClosedPage = false;

    bool operator==(const RunningLink&) const = default;
};

// The links of both pages for the engine's state, cycle and draft minutes.
struct RunningLinks {
    // The open launcher's readout row, "End Focus" last; empty while idle.
    static std::vector<RunningLink> readout(AppState state,
                                            const std::optional<FocusCycleState>& cycle,
                                            const BoundaryDraftMinutes& draft,
                                            const Localizer& localizer);
    // The closed page's row under the status line, "End Focus" last; empty while idle.
    static std::vector<RunningLink> status(AppState state,
                                           const std::optional<FocusCycleState>& cycle,
                                           const BoundaryDraftMinutes& draft,
                                           const Localizer& localizer);
};

}  // namespace lumivex::launcher
