#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"

#include <algorithm>

#include "lumivex/engine/ladder/DoorBookkeeping.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/engine/ladder/LeftPage.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

EngineInterventionDispatcher::EngineInterventionDispatcher(Environment environment)
    : env_(std::move(environment)), streaks_(env_.store) {
    if (env_.wake) {
        wakeSubscription_ = env_.wake->subscribe(lifetime_.guard([this] { recheckDeadlines(); }));
    }
}

std::vector<InterventionEffect> EngineInterventionDispatcher::handleIntervention(
    const InterventionAction& action) {
    auto& policy = this->policy();
    const std::uint64_t generation = env_.store.historyGeneration();
    const InterventionPhase phaseBefore = policy.phase;
    const std::optional<IntentionalUseSession> grantBefore = policy.intentionalUseSession;

    countDoorGrant(action);
    // The door evidence follows the action before the policy takes it.
    env_.ladder.beforeStep(action, env_.observationGeneration());
    if (DoorBookkeeping::endsObservation(action)) env_.state.observationSourcePid.reset();
    Effects effects = policy.handle(action);
    closeOnlyWhatWasLeft(action, phaseBefore, effects);
    env_.published.interventionPhase.setIfChanged(policy.phase);
    logDoorEnd(action, phaseBefore);

    persistAcceptedAction(action, phaseBefore, effects, generation);
    // A grant the Focus's planned end ends was not ended by the person.
    const auto* end = action.as<InterventionAction::EndGuard>();
    persistEffects(effects, generation,
                   end && end->cause == GuardEndCause::plannedEnd ? BetaEventSource::system
                                                                  : BetaEventSource::userAction);

    syncPendingOutcome(policy.outcomeTracker.pending());
    syncIntentionalUse(policy.intentionalUseSession);
    syncLeaveHolds(policy.holdUntil);

    syncIntentionalUseDeadline();
    syncHoldDeadline();
    applyMacEffects(effects);
    env_.ladder.afterStep(action, effects, grantBefore, now());

    if (effects.empty() && env_.published.interventionPhase.get() == phaseBefore) return effects;
    if (const auto& handler = env_.state.onInterventionEffects) handler(effects);
    return effects;
}

std::vector<InterventionEffect> EngineInterventionDispatcher::endIntentionalUse() {
    const auto& status = env_.published.intentionalUseStatus.get();
    if (!status) return {};
    const InterventionTarget target = status->target;
    return handleIntervention(InterventionAction::intentionalUseEnded(target, now()));
}

void EngineInterventionDispatcher::countDoorGrant(const InterventionAction& action) {
    const auto* grant = action.as<InterventionAction::ContinueIntentionally>();
    if (!grant || grant->surface != InterventionPresentationSurface::door) return;
    // Only a grant the policy takes counts: one with a choice open and a reason given.
    const auto* choice = policy().phase.choice();
    if (!choice || text::trim(grant->intent).empty()) return;
    const std::string key = ambientKey(choice->target);
    streaks_.recordGrant(key, ambientScope(key), grant->at);
}

std::string EngineInterventionDispatcher::ambientKey(const InterventionTarget& target) const {
    if (!target.ruleID) return target.presentationLabel;
    const bool app = env_.ruleKind && env_.ruleKind(*target.ruleID) == TargetRuleKind::app;
    return (app ? "app:" : "site:") + target.ruleID->lowercased();
}

void EngineInterventionDispatcher::logDoorEnd(const InterventionAction& action,
                                              const InterventionPhase& before) const {
    using A = InterventionAction;
    const auto* was = before.choice();
    if (!was || was->surface != InterventionPresentationSurface::door) return;
    if (const auto* still = policy().phase.choice(); still && still->target == was->target) return;
    const std::string& label = was->target.presentationLabel;
    constexpr const char* kDash = " \xE2\x80\x94 ";
    std::string line;
    if (action.as<A::Leave>()) {
        line = "door answered: " + label + kDash + "Leave";
    } else if (action.as<A::ContinueIntentionally>()) {
        line = "door answered: " + label + kDash + "Continue";
    } else if (action.as<A::WrongCall>()) {
        line = "door answered: " + label + kDash + "wrong call";
    } else if (action.as<A::ManualRecovery>()) {
        line = "door ended: " + label + kDash + "the person asked for a recovery";
    } else if (action.as<A::ObservationPaused>()) {
        line = "door ended: " + label + kDash + "protection paused";
    } else if (const auto* end = action.as<A::EndGuard>()) {
        line = "door ended: " + label + kDash +
               (end->cause == GuardEndCause::plannedEnd ? "the Focus reached its planned end"
                                                        : "protection stopped");
    } else if (action.as<A::HistoryDeleted>()) {
        line = "door ended: " + label + kDash + "the history was deleted";
    } else if (const auto* gone = action.as<A::InterruptionApplicationUnavailable>()) {
        // Empty: the caller has written its own line.
        if (gone->why.empty()) return;
        line = "door ended: " + label + kDash + gone->why;
    } else {
        line = "door ended: " + label + kDash + "gave way to another choice";
    }
    env_.diagnostics.append(line);
}

// ---- Leave on the desktop ----

std::optional<DoorEvidence> EngineInterventionDispatcher::heldPageShownAgain(
    std::int32_t pid, const Workspace::FrontTab& front, Date now) const {
    for (const auto& [target, pages] : leftUnderHold_) {
        const auto hold = policy().holdUntil.find(target);
        if (hold == policy().holdUntil.end() || !(now < hold->second)) continue;
        for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
            if (page->identity.pid != pid || page->page != front) continue;
            if (env_.leave.putAwayPageShown(pid, front)) return *page;
        }
    }
    return std::nullopt;
}

void EngineInterventionDispatcher::closeOnlyWhatWasLeft(const InterventionAction& action,
                                                        const InterventionPhase& before,
                                                        Effects& effects) {
    using E = InterventionEffect;
    const auto& held = env_.state.interruptionApplication;
    // A Leave answered at a door: its window is one the person left. Where the hold's close
    // waited for this answer, it goes now.
    if (const auto* choice = before.choice(); choice && action.as<InterventionAction::Leave>()) {
        const InterventionTarget target = choice->target;
        if (held && held->target.rawValue == target.rawValue &&
            policy().holdUntil.contains(target)) {
            auto& left = leftUnderHold_[target];
            if (left.size() < kMostPagesLeft) left.push_back(*held);
        }
        if (closeAwaitsAnswer_ && *closeAwaitsAnswer_ == target) {
            closeAwaitsAnswer_.reset();
            effects.push_back(E::hideTarget(target));
        }
    }
    for (const auto& effect : effects) {
        if (const auto* ended = effect.as<E::HoldEnded>()) leftUnderHold_.erase(ended->target);
        if (effect.as<E::HistoryStateCleared>()) leftUnderHold_.clear();
    }
    if (!policy().phase.choice()) closeAwaitsAnswer_.reset();

    if (!action.as<InterventionAction::SustainedMatch>()) return;
    const auto reclose = std::find_if(effects.begin(), effects.end(), [](const E& effect) {
        return effect.as<E::HoldReclosed>() != nullptr;
    });
    if (reclose == effects.end()) return;
    const InterventionTarget target = reclose->as<E::HoldReclosed>()->target;
    // Only a page in a browser is told apart from the one left; an application is itself.
    if (!held || held->target.rawValue != target.rawValue ||
        !Detector::browserName(held->identity.bundleIdentifier) ||
        ambientKey(target).starts_with("app:")) {
        return;
    }
    const auto left = leftUnderHold_.find(target);
    if (left != leftUnderHold_.end()) {
        const auto front = held->identity.pid ? held->page : std::optional<Workspace::FrontTab>();
        for (const auto& page : left->second) {
            if (isLeftPage(page, held->identity, front)) return;
        }
    }
    std::erase_if(effects, [&target](const E& effect) {
        const auto* hide = effect.as<E::HideTarget>();
        const auto* reclosed = effect.as<E::HoldReclosed>();
        return (hide && hide->target == target) || (reclosed && reclosed->target == target);
    });
    closeAwaitsAnswer_ = target;
    env_.diagnostics.append("hold: " + target.presentationLabel +
                            " is held, but this page is not one the person left \xE2\x80\x94 "
                            "the door asks before it is closed");
}

void EngineInterventionDispatcher::applyMacEffects(const Effects& effects) {
    using E = InterventionEffect;
    auto& held = env_.state.interruptionApplication;
    for (const auto& effect : effects) {
        if (const auto* hide = effect.as<E::HideTarget>()) {
            if (!held || held->target.rawValue != hide->target.rawValue) {
                const auto bundle = held ? held->identity.bundleIdentifier : std::nullopt;
                env_.diagnostics.append("leave: no live application for " +
                                        hide->target.presentationLabel + " \xE2\x80\x94 held " +
                                        bundle.value_or("nil"));
                continue;
            }
            const TargetIdentity& identity = held->identity;
            LeaveRequest request;
            request.bundleIdentifier = identity.bundleIdentifier;
            request.localizedName = identity.localizedName;
            request.host = identity.host;
            request.page = held->page;
            request.leftOn = held->leftOn;
            request.pid = identity.pid;
            request.observed = env_.ladder.hostsObserved(hide->target, now());
            request.targetIsAnApp = ambientKey(hide->target).starts_with("app:");
            env_.leave.performLeave(request);
        } else if (const auto* release = effect.as<E::ReleaseIntervention>()) {
            if (held && held->target.rawValue == release->target.rawValue) held.reset();
        }
    }
}

}  // namespace lumivex
