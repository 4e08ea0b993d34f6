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
    std::optional<IntentionalUseStatus> status;
    if (const auto& grant = policy().intentionalUseSession) {
        status = IntentionalUseStatus{grant->target, grant->expiresAt};
    }
    env_.published.intentionalUseStatus.setIfChanged(status);

    if (status != scheduledIntentionalUseStatus_) {
        ++intentionalUseDeadlineGeneration_;  // wraps around
        cancel(intentionalUseDeadline_);
        scheduledIntentionalUseStatus_ = status;
        if (status) scheduleIntentionalUseDeadline(intentionalUseDeadlineGeneration_);
    } else if (status && !intentionalUseDeadline_) {
        scheduleIntentionalUseDeadline(intentionalUseDeadlineGeneration_);
    }
}

void EngineInterventionDispatcher::scheduleIntentionalUseDeadline(std::uint64_t generation) {
    if (generation != intentionalUseDeadlineGeneration_ || !scheduledIntentionalUseStatus_) {
        return;
    }
    cancel(intentionalUseDeadline_);
    const IntentionalUseStatus expected = *scheduledIntentionalUseStatus_;
    const TimeInterval delay = std::max(0.0, expected.expiresAt - now());
    intentionalUseDeadline_ = env_.scheduler(delay, lifetime_.guard([this, generation, expected] {
        intentionalUseDeadlineFired(generation, expected);
    }));
}

void EngineInterventionDispatcher::intentionalUseDeadlineFired(
    std::uint64_t generation, const IntentionalUseStatus& expectedStatus) {
    if (generation != intentionalUseDeadlineGeneration_ ||
        scheduledIntentionalUseStatus_ != expectedStatus) {
        return;
    }
    intentionalUseDeadline_.reset();  // dropped: it has run
    const Date at = now();
    if (at >= expectedStatus.expiresAt) {
        handleIntervention(InterventionAction::timeAdvanced(at));
    } else {
        // Fired early: arm again for the time that is left.
        scheduleIntentionalUseDeadline(generation);
    }
}

void EngineInterventionDispatcher::syncHoldDeadline() {
    const auto& holds = policy().holdUntil;
    env_.published.holdStatus.setIfChanged(policy().holdStatus());
    env_.published.holds.setIfChanged(policy().holdStatuses());

    std::optional<Date> earliest;
    for (const auto& [target, end] : holds) {
        if (!earliest || end < *earliest) earliest = end;
    }
    if (earliest == scheduledHoldExpiry_) return;
    scheduledHoldExpiry_ = earliest;
    cancel(holdDeadline_);
    if (earliest) armHoldDeadline(*earliest);
}

void EngineInterventionDispatcher::armHoldDeadline(Date end) {
    const TimeInterval delay = std::max(0.0, end - now());
    holdDeadline_ = env_.scheduler(delay, lifetime_.guard([this] { holdDeadlineFired(); }));
}

void EngineInterventionDispatcher::holdDeadlineFired() {
    holdDeadline_.reset();
    scheduledHoldExpiry_.reset();
    handleIntervention(InterventionAction::timeAdvanced(now()));
}

void EngineInterventionDispatcher::recheckDeadlines() {
    if (intentionalUseDeadline_) {
        scheduleIntentionalUseDeadline(intentionalUseDeadlineGeneration_);
    }
    if (holdDeadline_ && scheduledHoldExpiry_) {
        cancel(holdDeadline_);
        armHoldDeadline(*scheduledHoldExpiry_);
    }
}

}  // namespace lumivex
