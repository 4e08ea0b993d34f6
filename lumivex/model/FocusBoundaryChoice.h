#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "lumivex/model/FocusCycleState.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The person's answer at a block's edge.
struct FocusBoundaryChoice {
    struct Rest {
        std::int64_t minutes = 0;
        bool operator==(const Rest&) const = default;
    };
    struct NextBlock {
        std::int64_t minutes = 0;
        bool operator==(const NextBlock&) const = default;
    };
    struct MoreRest {
        bool operator==(const MoreRest&) const = default;
    };
    struct EndFocus {
        bool operator==(const EndFocus&) const = default;
    };

    std::variant<Rest, NextBlock, MoreRest, EndFocus> value;

    static FocusBoundaryChoice rest(std::int64_t minutes) { return {Rest{minutes}}; }
    static FocusBoundaryChoice nextBlock(std::int64_t minutes) { return {NextBlock{minutes}}; }
    static FocusBoundaryChoice moreRest() { return {MoreRest{}}; }
    static FocusBoundaryChoice endFocus() { return {EndFocus{}}; }

    // The least a typed rest or block may last. Minutes typed at an edge are raised to this, so
    // that no answer starts an interval that has already ended.
    static constexpr std::int64_t kMinimumMinutes = 1;
    // The same choice with its typed minutes raised to the minimum.
    FocusBoundaryChoice bounded() const;

    bool operator==(const FocusBoundaryChoice&) const = default;
};

// Seconds by which the Focus's planned end moves when `choice` is taken at `at` at the edge
// `state` waits at: the wait, a changed length, a rest given up or a rest added. None when the
// state is not at an edge or the choice does not fit it. The planned end assumes every block and
// rest runs its planned length without waiting.
std::optional<TimeInterval> guardEndDelta(const FocusCycleState& state,
                                          const FocusBoundaryChoice& choice, Date at);

}  // namespace lumivex
