#pragma once

#include <variant>

#include "lumivex/engine/policy/InterventionContext.h"
#include "lumivex/engine/policy/RecoveryNotice.h"

namespace lumivex {

// Where the policy stands: a choice is open, a recovery notice is up, or nothing is open.
struct InterventionPhase {
    struct Choosing {
        InterventionContext context;
        bool operator==(const Choosing&) const = default;
    };
    struct Recovering {
        RecoveryNotice notice;
        bool operator==(const Recovering&) const = default;
    };
    struct Watching {
        bool operator==(const Watching&) const = default;
    };
    using Value = std::variant<Choosing, Recovering, Watching>;

    Value value = Watching{};

    static InterventionPhase choosing(InterventionContext context) {
        return {Choosing{std::move(context)}};
    }
    static InterventionPhase recovering(RecoveryNotice notice) {
        return {Recovering{std::move(notice)}};
    }
    static InterventionPhase watching() { return {Watching{}}; }

    // The open choice, when choosing.
    const InterventionContext* choice() const {
        const auto* c = std::get_if<Choosing>(&value);
        return c ? &c->context : nullptr;
    }
    // The notice that is up, when recovering.
    const RecoveryNotice* recovery() const {
        const auto* r = std::get_if<Recovering>(&value);
        return r ? &r->notice : nullptr;
    }
    bool isChoosing() const { return std::holds_alternative<Choosing>(value); }
    bool isRecovering() const { return std::holds_alternative<Recovering>(value); }
    bool isWatching() const { return std::holds_alternative<Watching>(value); }

    bool operator==(const InterventionPhase&) const = default;
};

}  // namespace lumivex
