#include "lumivex/present/launcher/RunningFocus.h"

#include <algorithm>
#include <cmath>

namespace lumivex::launcher::RunningFocus {

namespace {

double fractionBetween(Date start, Date end, Date at) {
    const double span = end - start;
    if (!(span > 0)) return 0;
    const double fraction = (at - start) / span;
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

}  // namespace

std::int64_t length(const std::optional<Date>& startedAt, const std::optional<Date>& endsAt) {
    if (!startedAt || !endsAt) return 60;
    const double minutes = std::trunc((*endsAt - *startedAt) / 60.0);
    if (!(minutes >= 2)) return 1;
    return static_cast<std::int64_t>(std::min(minutes, 9.2e18));
}

FocusStructure structure(const std::optional<FocusCycleState>& cycle, std::int64_t length) {
    if (cycle) return cycle->structure;
    return FocusStructure{length, 0, 1, true};
}

std::optional<LiveInterval> liveInterval(const FocusWording& wording, Date at) {
    if (wording.state != AppState::watching) return std::nullopt;
    if (const auto& cycle = wording.cycle) {
        const auto end = wording.intervalEnd(*cycle);
        if (!end) {
            const bool afterRest = cycle->kind.boundaryEdge() == FocusBoundaryEdge::afterRest;
            return LiveInterval{cycle->round, afterRest ? LitInterval::rest : LitInterval::work, 1};
        }
        const auto lit = cycle->kind.isRest() ? LitInterval::rest : LitInterval::work;
        return LiveInterval{cycle->round, lit, fractionBetween(cycle->intervalStartedAt, *end, at)};
    }
    if (!wording.guardStartedAt) return std::nullopt;
    if (!wording.guardEndsAt) return LiveInterval{1, LitInterval::work, 0};
    return LiveInterval{1, LitInterval::work,
                        fractionBetween(*wording.guardStartedAt, *wording.guardEndsAt, at)};
}

}  // namespace lumivex::launcher::RunningFocus
