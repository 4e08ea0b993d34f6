// The events one dispatcher step writes: what the person did, then what the policy's effects
// stand for, in list order.
#include <algorithm>

#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

namespace {

// The target of the phase before the step: the open choice's, or the recovery notice's.
std::optional<InterventionTarget> activeTarget(const InterventionPhase& phase) {
    if (const auto* choice = phase.choice()) return choice->target;
    if (const auto* notice = phase.recovery()) return notice->target;
    return std::nullopt;
}

bool presentsRecovery(const std::vector<InterventionEffect>& effects, RecoveryKind kind) {
    return std::any_of(effects.begin(), effects.end(), [kind](const InterventionEffect& effect) {
        const auto* recovery = effect.as<InterventionEffect::RecoveryPresented>();
        return recovery && recovery->notice.kind == kind;
    });
}

bool startsGrant(const std::vector<InterventionEffect>& effects) {
    return std::any_of(effects.begin(), effects.end(), [](const InterventionEffect& effect) {
        return effect.as<InterventionEffect::IntentionalUseStarted>() != nullptr;
    });
}

BetaEventFields about(const InterventionTarget& target, BetaEventKind kind, BetaEventSource source,
                      BetaEventOutcome outcome,
                      std::optional<InterventionMode> mode = std::nullopt) {
    return {.kind = kind,
            .scope = scopeFor(target),
            .source = source,
            .mode = mode,
            .outcome = outcome};
}

BetaEventOutcome outcomeOf(OutcomeWindowResult result) {
    switch (result) {
        case OutcomeWindowResult::noRecurrenceObserved:
            return BetaEventOutcome::noRecurrenceObserved;
        case OutcomeWindowResult::recurrence:
            return BetaEventOutcome::recurrence;
        case OutcomeWindowResult::inconclusive:
            return BetaEventOutcome::inconclusive;
    }
    return BetaEventOutcome::inconclusive;
}

}  // namespace

void EngineInterventionDispatcher::record(const BetaEventFields& fields, std::uint64_t generation) {
    env_.store.record(fields, generation);
}

void EngineInterventionDispatcher::persistAcceptedAction(const InterventionAction& action,
                                                         const InterventionPhase& before,
                                                         const Effects& effects,
                                                         std::uint64_t generation) {
    using A = InterventionAction;
    const auto* choice = before.choice();
    const bool atDoor = choice && choice->surface == InterventionPresentationSurface::door;

    if (const auto* leave = action.as<A::Leave>()) {
        std::optional<InterventionTarget> target;
        if (choice) {
            target = choice->target;
        } else if (before.isWatching()) {
            target = leave->target;
        }
        if (!target) return;
        record(about(*target, BetaEventKind::leftTarget, BetaEventSource::userAction,
                     BetaEventOutcome::leftTarget),
               generation);
        if (atDoor) env_.ladder.resolveDoorOnLeave(*target);
    } else if (action.as<A::ContinueIntentionally>()) {
        // The grant's own event comes from its effect. The door is resolved only once a grant
        // has started: a Continue still waiting for its typed reason leaves the door open.
        const auto active = activeTarget(before);
        if (atDoor && active && startsGrant(effects)) env_.ladder.resolveDoorOnContinue(*active);
    } else if (action.as<A::WrongCall>()) {
        const auto active = activeTarget(before);
        if (!active || !presentsRecovery(effects, RecoveryKind::wrongCall)) return;
        record(about(*active, BetaEventKind::wrongCallReported, BetaEventSource::userAction,
                     BetaEventOutcome::wrongCall),
               generation);
        env_.ladder.rollBackForWrongCall(*active, now());
    } else if (action.as<A::ManualRecovery>()) {
        const auto active = activeTarget(before);
        if (!active || !presentsRecovery(effects, RecoveryKind::manual)) return;
        record(about(*active, BetaEventKind::manualRecoveryUsed, BetaEventSource::userAction,
                     BetaEventOutcome::manualRecovery),
               generation);
    } else if (const auto* end = action.as<A::EndGuard>()) {
        record({.kind = BetaEventKind::workGuardEnded,
                .scope = EventScope::product(),
                .source = end->cause == GuardEndCause::plannedEnd ? BetaEventSource::system
                                                                  : BetaEventSource::userAction,
                .outcome = BetaEventOutcome::ended},
               generation);
    }
}

void EngineInterventionDispatcher::persistEffects(const Effects& effects, std::uint64_t generation,
                                                  BetaEventSource grantEndedBy) {
    using E = InterventionEffect;
    using K = BetaEventKind;
    using S = BetaEventSource;
    using O = BetaEventOutcome;
    for (const auto& effect : effects) {
        if (const auto* choice = effect.as<E::PresentChoice>()) {
            if (choice->context.mode == InterventionRunMode::live) {
                record(about(choice->context.target, K::interventionPresented, S::system,
                             O::presented, InterventionMode::pause),
                       generation);
            }
        } else if (const auto* started = effect.as<E::IntentionalUseStarted>()) {
            record(about(started->target, K::continuedIntentionally, S::userAction,
                         O::continuedIntentionally),
                   generation);
        } else if (const auto* ended = effect.as<E::IntentionalUseEnded>()) {
            record(about(ended->target, K::intentionalUseSessionEnded, grantEndedBy, O::ended),
                   generation);
        } else if (const auto* expired = effect.as<E::IntentionalUseExpired>()) {
            record(about(expired->target, K::intentionalUseSessionExpired, S::system, O::ended),
                   generation);
        } else if (const auto* hold = effect.as<E::HoldStarted>()) {
            record(about(hold->target, K::holdStarted, S::userAction, O::presented), generation);
        } else if (const auto* reclosed = effect.as<E::HoldReclosed>()) {
            record(about(reclosed->target, K::holdReclosed, S::system, O::leftTarget), generation);
        } else if (const auto* holdEnded = effect.as<E::HoldEnded>()) {
            std::optional<O> outcome;
            switch (holdEnded->reason) {
                case HoldEnd::expired:
                    outcome = O::ended;
                    break;
                case HoldEnd::wrongCall:
                    outcome = O::wrongCall;
                    break;
                case HoldEnd::continued:
                    outcome = O::continuedIntentionally;
                    break;
                case HoldEnd::guardEnded:
                    break;
            }
            if (outcome) {
                record(about(holdEnded->target, K::holdEnded, S::system, *outcome), generation);
            }
        } else if (const auto* outcome = effect.as<E::Outcome>()) {
            persistOutcomeEvent(outcome->event, generation);
        }
    }
}

void EngineInterventionDispatcher::persistOutcomeEvent(const OutcomeEvent& event,
                                                       std::uint64_t generation) {
    using K = BetaEventKind;
    using S = BetaEventSource;
    using O = BetaEventOutcome;
    if (const auto* started = event.as<OutcomeEvent::WindowStarted>()) {
        record(about(started->target, K::outcomeWindowStarted, S::system, O::presented,
                     InterventionMode::contextSwitch),
               generation);
    } else if (const auto* recurred = event.as<OutcomeEvent::SameTargetRecurredWithin10Minutes>()) {
        record(about(recurred->target, K::sameCategoryRecurredWithin10Minutes, S::system,
                     O::recurrence),
               generation);
    } else if (const auto* closed = event.as<OutcomeEvent::WindowClosed>()) {
        record(about(closed->target, K::outcomeWindowClosed, S::system, outcomeOf(closed->result)),
               generation);
    }
}

}  // namespace lumivex
