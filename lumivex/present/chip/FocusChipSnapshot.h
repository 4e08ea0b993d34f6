#pragma once

#include <optional>
#include <variant>

#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the chip counts down: a work block or a rest ending at a time, or the wait at a block's
// edge for the person's choice.
struct FocusChipInterval {
    enum class Kind { work, rest, waiting };

    Kind kind = Kind::waiting;
    Date endsAt;  // meaningful for work and rest only

    static FocusChipInterval work(Date end) { return {Kind::work, end}; }
    static FocusChipInterval rest(Date end) { return {Kind::rest, end}; }
    static FocusChipInterval waiting() { return {Kind::waiting, Date()}; }

    bool isWaiting() const { return kind == Kind::waiting; }
    bool isRest() const { return kind == Kind::rest; }
    // The end of a work block or rest; none while waiting.
    std::optional<Date> end() const {
        if (kind == Kind::waiting) return std::nullopt;
        return endsAt;
    }

    bool operator==(const FocusChipInterval& other) const {
        return kind == other.kind && (kind == Kind::waiting || endsAt == other.endsAt);
    }
};

// The running Focus as the chip shows it.
struct FocusChipSnapshot {
    Date intervalStart;
    FocusChipInterval interval;
    std::optional<std::int64_t> round;
    std::optional<std::int64_t> rounds;

    bool operator==(const FocusChipSnapshot&) const = default;
};

}  // namespace lumivex
