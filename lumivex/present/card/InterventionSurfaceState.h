#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "lumivex/engine/policy/InterventionContext.h"

namespace lumivex {

// The intervention card to show: the choice, the typed reason, or one of the two terminal cards
// (a recovery that finishes on its own, a completion that waits for Done).
struct InterventionSurfaceState {
    struct Choice {
        std::string target;                        // the target's presentation label
        std::optional<std::string> protectedTask;  // the commitment's task, as given
        bool isReturn = false;
        std::optional<std::string> commitment;  // the trimmed task, on a return only
        InterventionRunMode mode = InterventionRunMode::live;
        bool operator==(const Choice&) const = default;
    };
    struct IntentEntry {
        std::string target;
        std::optional<std::string> validation;
        InterventionRunMode mode = InterventionRunMode::live;
        std::int64_t minutes = 10;
        bool operator==(const IntentEntry&) const = default;
    };
    struct Recovery {
        std::string title;
        std::string message;
        InterventionRunMode mode = InterventionRunMode::live;
        bool operator==(const Recovery&) const = default;
    };
    struct Completion {
        std::string title;
        std::string message;
        InterventionRunMode mode = InterventionRunMode::live;
        bool operator==(const Completion&) const = default;
    };
    using Value = std::variant<Choice, IntentEntry, Recovery, Completion>;

    // The card's presentation phase: the case alone.
    enum class Phase { choice, intentEntry, recovery, completion };

    static constexpr double kPanelWidth = 522;
    static constexpr double kTallHeight = 390;
    static constexpr double kTerminalHeight = 250;

    Value value;

    Phase phase() const { return static_cast<Phase>(value.index()); }
    bool isTerminal() const { return phase() == Phase::recovery || phase() == Phase::completion; }
    // The card panel's height for this card.
    double panelHeight() const { return isTerminal() ? kTerminalHeight : kTallHeight; }

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }

    bool operator==(const InterventionSurfaceState&) const = default;
};

}  // namespace lumivex
