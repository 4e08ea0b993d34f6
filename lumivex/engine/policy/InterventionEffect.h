#pragma once

#include <variant>

#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/InterventionContext.h"
#include "lumivex/engine/policy/OutcomeEvent.h"
#include "lumivex/engine/policy/RecoveryNotice.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The policy's output; each action gives an ordered list of these, and consumers act on them
// in that order.
struct InterventionEffect {
    // Show the choice.
    struct PresentChoice {
        InterventionContext context;
        bool operator==(const PresentChoice&) const = default;
    };
    // Take the target off the screen (close its tabs or hide its application).
    struct HideTarget {
        InterventionTarget target;
        bool operator==(const HideTarget&) const = default;
    };
    // The open choice about the target is over.
    struct ReleaseIntervention {
        InterventionTarget target;
        bool operator==(const ReleaseIntervention&) const = default;
    };
    // Continue was answered without a reason; ask for one.
    struct IntentRequired {
        InterventionTarget target;
        bool operator==(const IntentRequired&) const = default;
    };
    // A grant runs until `expiresAt`.
    struct IntentionalUseStarted {
        InterventionTarget target;
        Date expiresAt;
        bool operator==(const IntentionalUseStarted&) const = default;
    };
    // The grant was ended before it ran out.
    struct IntentionalUseEnded {
        InterventionTarget target;
        bool operator==(const IntentionalUseEnded&) const = default;
    };
    // The grant ran out.
    struct IntentionalUseExpired {
        InterventionTarget target;
        bool operator==(const IntentionalUseExpired&) const = default;
    };
    // Show the recovery notice.
    struct RecoveryPresented {
        RecoveryNotice notice;
        bool operator==(const RecoveryPresented&) const = default;
    };
    // An outcome-window event to record.
    struct Outcome {
        OutcomeEvent event;
        bool operator==(const Outcome&) const = default;
    };
    // A Leave hold runs until `expiresAt`.
    struct HoldStarted {
        InterventionTarget target;
        Date expiresAt;
        bool operator==(const HoldStarted&) const = default;
    };
    // The target came back during its hold and is closed again.
    struct HoldReclosed {
        InterventionTarget target;
        bool operator==(const HoldReclosed&) const = default;
    };
    // The hold ended.
    struct HoldEnded {
        InterventionTarget target;
        HoldEnd reason = HoldEnd::expired;
        bool operator==(const HoldEnded&) const = default;
    };
    // All intervention state was dropped with the history.
    struct HistoryStateCleared {
        bool operator==(const HistoryStateCleared&) const = default;
    };

    using Value = std::variant<PresentChoice, HideTarget, ReleaseIntervention, IntentRequired,
                               IntentionalUseStarted, IntentionalUseEnded, IntentionalUseExpired,
                               RecoveryPresented, Outcome, HoldStarted, HoldReclosed, HoldEnded,
                               HistoryStateCleared>;

    Value value;

    static InterventionEffect presentChoice(InterventionContext context) {
        return {PresentChoice{std::move(context)}};
    }
    static InterventionEffect hideTarget(InterventionTarget target) {
        return {HideTarget{std::move(target)}};
    }
    static InterventionEffect releaseIntervention(InterventionTarget target) {
        return {ReleaseIntervention{std::move(target)}};
    }
    static InterventionEffect intentRequired(InterventionTarget target) {
        return {IntentRequired{std::move(target)}};
    }
    static InterventionEffect intentionalUseStarted(InterventionTarget target, Date expiresAt) {
        return {IntentionalUseStarted{std::move(target), expiresAt}};
    }
    static InterventionEffect intentionalUseEnded(InterventionTarget target) {
        return {IntentionalUseEnded{std::move(target)}};
    }
    static InterventionEffect intentionalUseExpired(InterventionTarget target) {
        return {IntentionalUseExpired{std::move(target)}};
    }
    static InterventionEffect recoveryPresented(RecoveryNotice notice) {
        return {RecoveryPresented{std::move(notice)}};
    }
    static InterventionEffect outcome(OutcomeEvent event) { return {Outcome{std::move(event)}}; }
    static InterventionEffect holdStarted(InterventionTarget target, Date expiresAt) {
        return {HoldStarted{std::move(target), expiresAt}};
    }
    static InterventionEffect holdReclosed(InterventionTarget target) {
        return {HoldReclosed{std::move(target)}};
    }
    static InterventionEffect holdEnded(InterventionTarget target, HoldEnd reason) {
        return {HoldEnded{std::move(target), reason}};
    }
    static InterventionEffect historyStateCleared() { return {HistoryStateCleared{}}; }

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }

    bool operator==(const InterventionEffect&) const = default;
};

}  // namespace lumivex
