#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "lumivex/engine/policy/InterventionContext.h"
#include "lumivex/observation/CoarseTargetObservation.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What ended protection: the person (a command, or a change of the rules), or the running Focus
// reaching its planned end.
enum class GuardEndCause { person, plannedEnd };

// The policy's input. Every case that happens at a time carries that time: the policy never
// reads a clock.
struct InterventionAction {
    // A new observation generation; observations of any other generation no longer count.
    struct ObservationGenerationChanged {
        std::uint64_t generation = 0;
        bool operator==(const ObservationGenerationChanged&) const = default;
    };
    // Protection paused.
    struct ObservationPaused {
        Date at;
        bool operator==(const ObservationPaused&) const = default;
    };
    // Attention on a guarded target was sustained; a choice is requested.
    struct SustainedMatch {
        InterventionTarget target;
        Date at;
        InterventionRunMode mode = InterventionRunMode::live;
        DadiReason reason;
        InterventionPresentationSurface surface = InterventionPresentationSurface::door;
        bool operator==(const SustainedMatch&) const = default;
    };
    // The person chose Leave; the door sends no target (the open choice's target is meant).
    struct Leave {
        std::optional<InterventionTarget> target;
        Date at;
        bool operator==(const Leave&) const = default;
    };
    // The person chose Continue with a typed or default reason for `duration` seconds, on the
    // card (`dadi`) or at the door. Only the door's grants raise the friction of its next
    // Continue; the policy treats both alike.
    struct ContinueIntentionally {
        std::string intent;
        Date at;
        TimeInterval duration = 0;
        InterventionPresentationSurface surface = InterventionPresentationSurface::dadi;
        bool operator==(const ContinueIntentionally&) const = default;
    };
    // The person reported the choice as a wrong call.
    struct WrongCall {
        Date at;
        bool operator==(const WrongCall&) const = default;
    };
    // The person asked for a manual recovery.
    struct ManualRecovery {
        Date at;
        bool operator==(const ManualRecovery&) const = default;
    };
    // One observation of the frontmost window, received at `receivedAt`.
    struct Observation {
        CoarseTargetObservation observation;
        Date receivedAt;
        bool operator==(const Observation&) const = default;
    };
    // The person is back on the target (the ladder is raising or confirming a door on it).
    struct TargetReturned {
        InterventionTarget target;
        Date capturedAt;
        Date at;
        bool operator==(const TargetReturned&) const = default;
    };
    // Time passed (a grant or hold deadline fired, or a tick found a deadline passed).
    struct TimeAdvanced {
        Date now;
        bool operator==(const TimeAdvanced&) const = default;
    };
    // The person ended the running grant early.
    struct IntentionalUseEnded {
        InterventionTarget target;
        Date at;
        bool operator==(const IntentionalUseEnded&) const = default;
    };
    // Protection stops; all intervention state ends.
    struct EndGuard {
        Date at;
        GuardEndCause cause = GuardEndCause::person;
        bool operator==(const EndGuard&) const = default;
    };
    // The person deleted the intervention history.
    struct HistoryDeleted {
        Date at;
        bool operator==(const HistoryDeleted&) const = default;
    };
    // The application or page the open choice is about is gone, or the person stayed away from
    // it. `why` says which for the log line that ends an open door; empty where the caller wrote
    // its own line.
    struct InterruptionApplicationUnavailable {
        std::string why = {};
        bool operator==(const InterruptionApplicationUnavailable&) const = default;
    };
    // The recovery notice finished.
    struct RecoveryFinished {
        bool operator==(const RecoveryFinished&) const = default;
    };

    using Value =
        std::variant<ObservationGenerationChanged, ObservationPaused, SustainedMatch, Leave,
                     ContinueIntentionally, WrongCall, ManualRecovery, Observation, TargetReturned,
                     TimeAdvanced, IntentionalUseEnded, EndGuard, HistoryDeleted,
                     InterruptionApplicationUnavailable, RecoveryFinished>;

    Value value;

    static InterventionAction observationGenerationChanged(std::uint64_t generation) {
        return {ObservationGenerationChanged{generation}};
    }
    static InterventionAction observationPaused(Date at) { return {ObservationPaused{at}}; }
    static InterventionAction sustainedMatch(InterventionTarget target, Date at,
                                             InterventionRunMode mode, DadiReason reason,
                                             InterventionPresentationSurface surface) {
        return {SustainedMatch{std::move(target), at, mode, reason, surface}};
    }
    static InterventionAction leave(std::optional<InterventionTarget> target, Date at) {
        return {Leave{std::move(target), at}};
    }
    static InterventionAction continueIntentionally(
        std::string intent, Date at, TimeInterval duration,
        InterventionPresentationSurface surface = InterventionPresentationSurface::dadi) {
        return {ContinueIntentionally{std::move(intent), at, duration, surface}};
    }
    static InterventionAction wrongCall(Date at) { return {WrongCall{at}}; }
    static InterventionAction manualRecovery(Date at) { return {ManualRecovery{at}}; }
    static InterventionAction observation(CoarseTargetObservation observation, Date receivedAt) {
        return {Observation{std::move(observation), receivedAt}};
    }
    static InterventionAction targetReturned(InterventionTarget target, Date capturedAt, Date at) {
        return {TargetReturned{std::move(target), capturedAt, at}};
    }
    static InterventionAction timeAdvanced(Date now) { return {TimeAdvanced{now}}; }
    static InterventionAction intentionalUseEnded(InterventionTarget target, Date at) {
        return {IntentionalUseEnded{std::move(target), at}};
    }
    static InterventionAction endGuard(Date at, GuardEndCause cause = GuardEndCause::person) {
        return {EndGuard{at, cause}};
    }
    static InterventionAction historyDeleted(Date at) { return {HistoryDeleted{at}}; }
    static InterventionAction interruptionApplicationUnavailable(std::string why = {}) {
        return {InterruptionApplicationUnavailable{std::move(why)}};
    }
    static InterventionAction recoveryFinished() { return {RecoveryFinished{}}; }

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }

    bool operator==(const InterventionAction&) const = default;
};

}  // namespace lumivex
