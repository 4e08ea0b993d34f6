#include "lumivex/model/FocusBoundaryChoice.h"

#include <algorithm>

namespace lumivex {

FocusBoundaryChoice FocusBoundaryChoice::bounded() const {
    if (const auto* r = std::get_if<Rest>(&value)) {
        return rest(std::max(r->minutes, kMinimumMinutes));
    }
    if (const auto* n = std::get_if<NextBlock>(&value)) {
        return nextBlock(std::max(n->minutes, kMinimumMinutes));
    }
    return *this;
}

std::optional<TimeInterval> guardEndDelta(const FocusCycleState& state,
                                          const FocusBoundaryChoice& choice, Date at) {
    const auto edge = state.kind.boundaryEdge();
    if (!edge) return std::nullopt;
    const TimeInterval elapsed = at - state.intervalStartedAt;
    // Doubles: minutes from stored or typed values never overflow here.
    const TimeInterval work = static_cast<double>(state.structure.workMinutes) * 60.0;
    const TimeInterval rest = static_cast<double>(state.structure.restMinutes) * 60.0;
    const bool afterWork = *edge == FocusBoundaryEdge::afterWork;

    if (const auto* r = std::get_if<FocusBoundaryChoice::Rest>(&choice.value)) {
        if (!afterWork) return std::nullopt;
        return elapsed + static_cast<double>(r->minutes) * 60.0 - rest;
    }
    if (const auto* n = std::get_if<FocusBoundaryChoice::NextBlock>(&choice.value)) {
        const TimeInterval changed = static_cast<double>(n->minutes) * 60.0 - work;
        return afterWork ? elapsed - rest + changed : elapsed + changed;
    }
    if (std::holds_alternative<FocusBoundaryChoice::MoreRest>(choice.value)) {
        if (afterWork) return std::nullopt;
        return elapsed + rest;
    }
    return std::nullopt;
}

}  // namespace lumivex
