// The grant and hold deadlines: the policy has no clock, so the engine arms one deadline for the
// running grant (guarded by a generation) and one for the earliest Leave hold (guarded by the end
// it was armed for); each sends `timeAdvanced` through the dispatcher when it fires.
#include <algorithm>

#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"

namespace lumivex {

namespace {

void cancel(std::shared_ptr<EngineIntentionalUseDeadline>& deadline) {
    if (deadline) deadline->cancel();
    deadline.reset();
}

}  // namespace

void EngineInterventionDispatcher::syncIntentionalUseDeadline() {
    auto& state = env_.state;
    std::optional<IntentionalUseStatus> status;
    if (const auto& grant = policy().intentionalUseSession) {
        status = IntentionalUseStatus{grant->target, grant->expiresAt};
    }
    env_.published.intentionalUseStatus.setIfChanged(status);

    if (status != state.scheduledIntentionalUseStatus) {
        ++state.intentionalUseDeadlineGeneration;  // wraps around
        cancel(state.intentionalUseDeadline);
        state.scheduledIntentionalUseStatus = status;
        if (status) scheduleIntentionalUseDeadline(state.intentionalUseDeadlineGeneration);
    } else if (status && !state.intentionalUseDeadline) {
        scheduleIntentionalUseDeadline(state.intentionalUseDeadlineGeneration);
    }
}

void EngineInterventionDispatcher::scheduleIntentionalUseDeadline(std::uint64_t generation) {
    auto& state = env_.state;
    if (generation != state.intentionalUseDeadlineGeneration ||
        !state.scheduledIntentionalUseStatus) {
        return;
    }
    cancel(state.intentionalUseDeadline);
    const IntentionalUseStatus expected = *state.scheduledIntentionalUseStatus;
    const TimeInterval delay = std::max(0.0, expected.expiresAt - now());
    state.intentionalUseDeadline =
        env_.scheduler(delay, lifetime_.guard([this, generation, expected] {
            intentionalUseDeadlineFired(generation, expected);
        }));
}

void EngineInterventionDispatcher::intentionalUseDeadlineFired(
    std::uint64_t generation, const IntentionalUseStatus& expectedStatus) {
    auto& state = env_.state;
    if (generation != state.intentionalUseDeadlineGeneration ||
        state.scheduledIntentionalUseStatus != expectedStatus) {
        return;
    }
    state.intentionalUseDeadline.reset();  // dropped: it has run
    const Date at = now();
    if (at >= expectedStatus.expiresAt) {
        handleIntervention(InterventionAction::timeAdvanced(at));
    } else {
        // Fired early: arm again for the time that is left.
        scheduleIntentionalUseDeadline(generation);
    }
}

void EngineInterventionDispatcher::syncHoldDeadline() {
    auto& state = env_.state;
    const auto& holds = policy().holdUntil;
    env_.published.holdStatus.setIfChanged(policy().holdStatus());

    std::optional<Date> earliest;
    for (const auto& [target, end] : holds) {
        if (!earliest || end < *earliest) earliest = end;
    }
    if (earliest == state.scheduledHoldExpiry) return;
    state.scheduledHoldExpiry = earliest;
    cancel(state.holdDeadline);
    if (earliest) armHoldDeadline(*earliest);
}

void EngineInterventionDispatcher::armHoldDeadline(Date end) {
    const TimeInterval delay = std::max(0.0, end - now());
    env_.state.holdDeadline =
        env_.scheduler(delay, lifetime_.guard([this] { holdDeadlineFired(); }));
}

void EngineInterventionDispatcher::holdDeadlineFired() {
    env_.state.holdDeadline.reset();
    env_.state.scheduledHoldExpiry.reset();
    handleIntervention(InterventionAction::timeAdvanced(now()));
}

void EngineInterventionDispatcher::recheckDeadlines() {
    auto& state = env_.state;
    if (state.intentionalUseDeadline) {
        scheduleIntentionalUseDeadline(state.intentionalUseDeadlineGeneration);
    }
    if (state.holdDeadline && state.scheduledHoldExpiry) {
        cancel(state.holdDeadline);
        armHoldDeadline(*state.scheduledHoldExpiry);
    }
}

}  // namespace lumivex
