#pragma once

#include <variant>

#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// How an outcome window closed.
enum class OutcomeWindowResult { noRecurrenceObserved, recurrence, inconclusive };

// How an observation's age was judged; `unrated` when it does not say whether the target is
// present.
enum class ObservationFreshness { fresh, stale, unrated };

// One event of the outcome window after a Leave.
struct OutcomeEvent {
    struct WindowStarted {
        InterventionTarget target;
        Date at;
        bool operator==(const WindowStarted&) const = default;
    };
    struct SameTargetRecurredWithin10Minutes {
        InterventionTarget target;
        Date at;
        bool operator==(const SameTargetRecurredWithin10Minutes&) const = default;
    };
    struct WindowClosed {
        InterventionTarget target;
        OutcomeWindowResult result = OutcomeWindowResult::inconclusive;
        Date at;
        bool operator==(const WindowClosed&) const = default;
    };
    using Value = std::variant<WindowStarted, SameTargetRecurredWithin10Minutes, WindowClosed>;

    Value value;

    static OutcomeEvent windowStarted(InterventionTarget target, Date at) {
        return {WindowStarted{std::move(target), at}};
    }
    static OutcomeEvent sameTargetRecurredWithin10Minutes(InterventionTarget target, Date at) {
        return {SameTargetRecurredWithin10Minutes{std::move(target), at}};
    }
    static OutcomeEvent windowClosed(InterventionTarget target, OutcomeWindowResult result,
                                     Date at) {
        return {WindowClosed{std::move(target), result, at}};
    }

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }
    // Every case names its target and its time.
    const InterventionTarget& target() const {
        return std::visit([](const auto& e) -> const InterventionTarget& { return e.target; },
                          value);
    }
    Date at() const {
        return std::visit([](const auto& e) { return e.at; }, value);
    }

    bool operator==(const OutcomeEvent&) const = default;
};

}  // namespace lumivex
