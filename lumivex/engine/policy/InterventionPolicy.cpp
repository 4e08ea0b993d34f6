#include "lumivex/engine/policy/InterventionPolicy.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

void appendAll(std::vector<InterventionEffect>& to, std::vector<InterventionEffect> from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

std::vector<InterventionEffect> InterventionPolicy::handle(const InterventionAction& action) {
    using A = InterventionAction;
    return std::visit(
        Overloaded{
            [this](const A::ObservationGenerationChanged& a) -> Effects {
                activeObservationGeneration = a.generation;
                return {};
            },
            [this](const A::ObservationPaused& a) { return onObservationPaused(a); },
            [this](const A::SustainedMatch& a) { return onSustainedMatch(a); },
            [this](const A::Leave& a) { return onLeave(a); },
            [this](const A::ContinueIntentionally& a) { return onContinue(a); },
            [this](const A::WrongCall& a) { return onWrongCall(a); },
            [this](const A::ManualRecovery& a) { return onManualRecovery(a); },
            [this](const A::Observation& a) { return onObservation(a); },
            [this](const A::TargetReturned& a) { return onTargetReturned(a); },
            [this](const A::TimeAdvanced& a) { return onTimeAdvanced(a); },
            [this](const A::IntentionalUseEnded& a) { return onIntentionalUseEnded(a); },
            [this](const A::EndGuard& a) { return onEndGuard(a); },
            [this](const A::HistoryDeleted& a) { return onHistoryDeleted(a); },
            [this](const A::InterruptionApplicationUnavailable&) {
                return onInterruptionApplicationUnavailable();
            },
            [this](const A::RecoveryFinished&) { return onRecoveryFinished(); },
        },
        action.value);
}

// MARK: private steps

void InterventionPolicy::dropGrant() {
    intentionalUseSession.reset();
    visibleIntent.reset();
}

InterventionPolicy::Effects InterventionPolicy::expireIntentionalUse(Date at) {
    if (!intentionalUseSession || at < intentionalUseSession->expiresAt) return {};
    auto target = intentionalUseSession->target;
    dropGrant();
    Effects fx;
    fx.push_back(InterventionEffect::intentionalUseExpired(std::move(target)));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::expireHolds(Date at) {
    Effects fx;
    // The map iterates in ascending raw-value order, which is the sorted order.
    for (auto it = holdUntil.begin(); it != holdUntil.end();) {
        if (it->second <= at) {
            fx.push_back(InterventionEffect::holdEnded(it->first, HoldEnd::expired));
            it = holdUntil.erase(it);
        } else {
            ++it;
        }
    }
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::endHold(const InterventionTarget& target,
                                                        HoldEnd reason) {
    const auto it = holdUntil.find(target);
    if (it == holdUntil.end()) return {};
    Effects fx;
    fx.push_back(InterventionEffect::holdEnded(it->first, reason));
    holdUntil.erase(it);
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::expiryStep(Date at) {
    auto fx = expireIntentionalUse(at);
    appendAll(fx, expireHolds(at));
    return fx;
}

std::vector<InterventionTarget> InterventionPolicy::sortedTargets(const TargetDates& map) {
    std::vector<InterventionTarget> targets;
    targets.reserve(map.size());
    for (const auto& entry : map) targets.push_back(entry.first);
    return targets;
}

std::vector<InterventionEffect> InterventionPolicy::applyOutcomeEvents(
    const std::vector<OutcomeEvent>& events) {
    Effects fx;
    fx.reserve(events.size());
    for (const auto& event : events) {
        if (const auto* recurred = event.as<OutcomeEvent::SameTargetRecurredWithin10Minutes>()) {
            directContextSwitchTargets.insert(recurred->target);
        }
        fx.push_back(InterventionEffect::outcome(event));
    }
    return fx;
}

std::optional<HoldStatus> InterventionPolicy::holdStatus() const {
    std::optional<HoldStatus> best;
    for (const auto& [target, end] : holdUntil) {
        // Ascending raw values: a later entry with the same end has the greater raw value.
        if (!best || end >= best->expiresAt) best = HoldStatus{target, end};
    }
    return best;
}

std::vector<HoldStatus> InterventionPolicy::holdStatuses() const {
    std::vector<HoldStatus> holds;
    holds.reserve(holdUntil.size());
    for (const auto& [target, end] : holdUntil) holds.push_back(HoldStatus{target, end});
    // Ascending raw values in the map: reversed, equal ends keep the greatest raw value first.
    std::reverse(holds.begin(), holds.end());
    std::stable_sort(holds.begin(), holds.end(), [](const HoldStatus& a, const HoldStatus& b) {
        return a.expiresAt > b.expiresAt;
    });
    return holds;
}

ObservationFreshness InterventionPolicy::freshness(const CoarseTargetObservation& observation,
                                                   Date receivedAt) {
    if (observation.presence == TargetPresence::unknown) return ObservationFreshness::unrated;
    const TimeInterval age = receivedAt - observation.capturedAt;
    if (age >= kFreshEarliest && age <= kFreshLatest) return ObservationFreshness::fresh;
    return ObservationFreshness::stale;
}

// MARK: actions

InterventionPolicy::Effects InterventionPolicy::onObservationPaused(
    const InterventionAction::ObservationPaused& a) {
    Effects fx;
    if (const auto* ctx = phase.choice()) {
        fx.push_back(InterventionEffect::releaseIntervention(ctx->target));
    }
    appendAll(fx, applyOutcomeEvents(outcomeTracker.interrupt(a.at)));
    phase = InterventionPhase::watching();
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onSustainedMatch(
    const InterventionAction::SustainedMatch& a) {
    auto fx = expiryStep(a.at);
    if (!phase.isWatching()) return fx;
    // After the expiry step a remaining grant ends after `at`.
    if (intentionalUseSession && intentionalUseSession->target == a.target) return fx;
    if (const auto it = suppressionUntil.find(a.target);
        it != suppressionUntil.end() && a.at < it->second) {
        return fx;
    }
    suppressionUntil.erase(a.target);
    const bool marked = directContextSwitchTargets.erase(a.target) > 0;

    std::optional<Date> heldUntil;
    if (const auto it = holdUntil.find(a.target); it != holdUntil.end()) heldUntil = it->second;

    const bool recurrence = a.surface == InterventionPresentationSurface::door || marked;
    InterventionContext ctx{
        a.target, a.mode,    recurrence ? InterventionRung::recurrence : InterventionRung::first,
        a.reason, a.surface, heldUntil};
    phase = InterventionPhase::choosing(ctx);

    if (heldUntil) fx.push_back(InterventionEffect::hideTarget(a.target));
    fx.push_back(InterventionEffect::presentChoice(std::move(ctx)));
    if (heldUntil) fx.push_back(InterventionEffect::holdReclosed(a.target));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onLeave(const InterventionAction::Leave& a) {
    InterventionTarget target;
    if (const auto* ctx = phase.choice()) {
        target = ctx->target;
    } else if (phase.isWatching() && a.target) {
        target = *a.target;
    } else {
        return {};
    }
    phase = InterventionPhase::watching();

    if (const auto it = holdUntil.find(target); it != holdUntil.end() && a.at < it->second) {
        return {};  // the running hold stands unchanged
    }
    const Date end = a.at + kLeaveHoldLength;
    holdUntil.insert_or_assign(target, end);

    Effects fx;
    fx.push_back(InterventionEffect::hideTarget(target));
    fx.push_back(InterventionEffect::holdStarted(target, end));
    appendAll(fx, applyOutcomeEvents(outcomeTracker.start(target, a.at)));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onContinue(
    const InterventionAction::ContinueIntentionally& a) {
    const auto* ctx = phase.choice();
    if (!ctx) return {};
    const InterventionTarget target = ctx->target;

    std::string reason = text::trim(a.intent);
    if (reason.empty()) {
        Effects fx;
        fx.push_back(InterventionEffect::intentRequired(target));
        return fx;
    }

    auto fx = applyOutcomeEvents(outcomeTracker.interrupt(a.at));
    const Date expiresAt = a.at + a.duration;
    intentionalUseSession = IntentionalUseSession{target, a.at, expiresAt};
    visibleIntent = std::move(reason);
    directContextSwitchTargets.erase(target);
    auto hold = endHold(target, HoldEnd::continued);
    phase = InterventionPhase::watching();

    fx.push_back(InterventionEffect::releaseIntervention(target));
    fx.push_back(InterventionEffect::intentionalUseStarted(target, expiresAt));
    appendAll(fx, std::move(hold));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onWrongCall(
    const InterventionAction::WrongCall& a) {
    const auto* ctx = phase.choice();
    if (!ctx) return {};
    const InterventionTarget target = ctx->target;
    const auto surface = ctx->surface;

    auto fx = applyOutcomeEvents(outcomeTracker.interrupt(a.at));
    if (intentionalUseSession && intentionalUseSession->target == target) {
        intentionalUseSession.reset();
    }
    if (!intentionalUseSession) visibleIntent.reset();
    directContextSwitchTargets.erase(target);

    const Date until = a.at + kWrongCallSuppression;
    RecoveryNotice notice{target, RecoveryKind::wrongCall, until, surface};
    suppressionUntil.insert_or_assign(target, until);
    auto hold = endHold(target, HoldEnd::wrongCall);
    phase = InterventionPhase::recovering(notice);

    fx.push_back(InterventionEffect::releaseIntervention(target));
    fx.push_back(InterventionEffect::recoveryPresented(std::move(notice)));
    appendAll(fx, std::move(hold));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onManualRecovery(
    const InterventionAction::ManualRecovery& a) {
    if (phase.isRecovering()) {
        phase = InterventionPhase::watching();
        return {};
    }
    const auto* ctx = phase.choice();
    if (!ctx) return {};
    const InterventionTarget target = ctx->target;
    const auto surface = ctx->surface;

    auto fx = applyOutcomeEvents(outcomeTracker.interrupt(a.at));
    directContextSwitchTargets.insert(target);
    const Date until = a.at + manualSuppression;
    RecoveryNotice notice{target, RecoveryKind::manual, until, surface};
    if (manualSuppression > 0) suppressionUntil.insert_or_assign(target, until);
    phase = InterventionPhase::recovering(notice);

    fx.push_back(InterventionEffect::releaseIntervention(target));
    fx.push_back(InterventionEffect::recoveryPresented(std::move(notice)));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onObservation(
    const InterventionAction::Observation& a) {
    const auto& obs = a.observation;
    if (obs.generation != activeObservationGeneration) return {};
    auto fx = expiryStep(a.receivedAt);
    const auto rated = freshness(obs, a.receivedAt);
    appendAll(fx, applyOutcomeEvents(outcomeTracker.observe(obs.target, obs.presence, rated,
                                                            obs.capturedAt, a.receivedAt)));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onTargetReturned(
    const InterventionAction::TargetReturned& a) {
    const auto& live = outcomeTracker.live();
    if (!live || !(live->target == a.target)) return {};
    return applyOutcomeEvents(outcomeTracker.targetReturned(a.capturedAt, a.at));
}

InterventionPolicy::Effects InterventionPolicy::onTimeAdvanced(
    const InterventionAction::TimeAdvanced& a) {
    auto fx = expiryStep(a.now);
    appendAll(fx, applyOutcomeEvents(outcomeTracker.advance(a.now)));
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onIntentionalUseEnded(
    const InterventionAction::IntentionalUseEnded& a) {
    auto fx = expireIntentionalUse(a.at);
    if (intentionalUseSession && intentionalUseSession->target == a.target) {
        dropGrant();
        fx.push_back(InterventionEffect::intentionalUseEnded(a.target));
    }
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onEndGuard(const InterventionAction::EndGuard& a) {
    std::optional<InterventionEffect> rel;
    if (const auto* ctx = phase.choice())
        rel = InterventionEffect::releaseIntervention(ctx->target);
    std::optional<InterventionEffect> grant;
    if (intentionalUseSession) {
        grant = InterventionEffect::intentionalUseEnded(intentionalUseSession->target);
    }

    dropGrant();
    auto fx = applyOutcomeEvents(outcomeTracker.interrupt(a.at));
    directContextSwitchTargets.clear();
    suppressionUntil.clear();
    const auto held = sortedTargets(holdUntil);
    holdUntil.clear();
    phase = InterventionPhase::watching();

    if (rel) fx.push_back(std::move(*rel));
    if (grant) fx.push_back(std::move(*grant));
    for (const auto& target : held) {
        fx.push_back(InterventionEffect::holdEnded(target, HoldEnd::guardEnded));
    }
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onHistoryDeleted(
    const InterventionAction::HistoryDeleted&) {
    Effects fx;
    if (const auto* ctx = phase.choice()) {
        fx.push_back(InterventionEffect::releaseIntervention(ctx->target));
    }
    dropGrant();
    outcomeTracker.discard();
    directContextSwitchTargets.clear();
    suppressionUntil.clear();
    holdUntil.clear();
    phase = InterventionPhase::watching();
    fx.push_back(InterventionEffect::historyStateCleared());
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onInterruptionApplicationUnavailable() {
    const auto* ctx = phase.choice();
    if (!ctx) return {};
    Effects fx;
    fx.push_back(InterventionEffect::releaseIntervention(ctx->target));
    phase = InterventionPhase::watching();
    return fx;
}

InterventionPolicy::Effects InterventionPolicy::onRecoveryFinished() {
    if (phase.isRecovering()) phase = InterventionPhase::watching();
    return {};
}

// MARK: launch restores

std::vector<InterventionEffect> InterventionPolicy::restoreIntentionalUse(
    const std::optional<IntentionalUseSession>& session, Date at) {
    dropGrant();
    if (!session) return {};
    if (at < session->expiresAt) {
        intentionalUseSession = session;
        return {};
    }
    Effects fx;
    fx.push_back(InterventionEffect::intentionalUseExpired(session->target));
    return fx;
}

std::vector<InterventionEffect> InterventionPolicy::restoreHolds(const TargetDates& holds,
                                                                 Date at) {
    holdUntil.clear();
    Effects fx;
    for (const auto& [target, end] : holds) {
        if (end > at) {
            holdUntil.emplace(target, end);
        } else {
            fx.push_back(InterventionEffect::holdEnded(target, HoldEnd::expired));
        }
    }
    return fx;
}

}  // namespace lumivex
