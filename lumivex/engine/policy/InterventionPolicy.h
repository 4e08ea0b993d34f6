#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/engine/policy/OutcomeTracker.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Decides everything between a sustained match on a guarded target and the end of the Leave
// hold or Continue grant that follows. A reducer without a clock: `handle` takes an action
// (which carries its own time), updates the state and returns the ordered effects. It has no
// side effects and never fails; an action that does not fit the current state is absorbed with
// no change and no effects. Maps and sets are keyed by the target's raw value.
struct InterventionPolicy {
    static constexpr TimeInterval kLeaveHoldLength = 900;
    static constexpr TimeInterval kWrongCallSuppression = 300;
    // An observation is fresh when received between 1 s before and 5 s after its capture.
    static constexpr TimeInterval kFreshEarliest = -1;
    static constexpr TimeInterval kFreshLatest = 5;

    using TargetDates = std::map<InterventionTarget, Date>;

    // How long a manual recovery suppresses its target (0 writes no suppression).
    TimeInterval manualSuppression = 0;
    InterventionPhase phase;
    // The running Continue grant: at most one, for one target.
    std::optional<IntentionalUseSession> intentionalUseSession;
    // The trimmed reason typed for the running grant; a grant restored at launch has none.
    std::optional<std::string> visibleIntent;
    OutcomeTracker outcomeTracker{OutcomeTracker::kDefaultMaximumFreshGap};
    // The only observation generation whose observations count.
    std::uint64_t activeObservationGeneration = 0;
    // Targets whose next choice is a `recurrence` rung.
    std::set<InterventionTarget> directContextSwitchTargets;
    // Per target, the time before which no choice is offered.
    TargetDates suppressionUntil;
    // Running Leave holds: per target, the end of its hold.
    TargetDates holdUntil;

    InterventionPolicy() = default;
    explicit InterventionPolicy(TimeInterval manualSuppressionSeconds)
        : manualSuppression(manualSuppressionSeconds) {}

    std::vector<InterventionEffect> handle(const InterventionAction& action);

    // Launch restores: put back the persisted grant and holds as of `at`.
    std::vector<InterventionEffect> restoreIntentionalUse(
        const std::optional<IntentionalUseSession>& session, Date at);
    std::vector<InterventionEffect> restoreHolds(const TargetDates& holds, Date at);

    // Wraps tracker events as outcome effects, marking targets that came back as direct
    // context switches.
    std::vector<InterventionEffect> applyOutcomeEvents(const std::vector<OutcomeEvent>& events);

    // The hold published for the countdowns: the latest end; equal ends go to the greatest raw
    // value.
    std::optional<HoldStatus> holdStatus() const;
    // Every running hold in the same order: the latest end first, so the first is holdStatus().
    std::vector<HoldStatus> holdStatuses() const;

    static ObservationFreshness freshness(const CoarseTargetObservation& observation,
                                          Date receivedAt);

    bool operator==(const InterventionPolicy&) const = default;

  private:
    using Effects = std::vector<InterventionEffect>;

    Effects expireIntentionalUse(Date at);
    Effects expireHolds(Date at);
    Effects endHold(const InterventionTarget& target, HoldEnd reason);
    Effects expiryStep(Date at);
    static std::vector<InterventionTarget> sortedTargets(const TargetDates& map);
    void dropGrant();

    Effects onObservationPaused(const InterventionAction::ObservationPaused& a);
    Effects onSustainedMatch(const InterventionAction::SustainedMatch& a);
    Effects onLeave(const InterventionAction::Leave& a);
    Effects onContinue(const InterventionAction::ContinueIntentionally& a);
    Effects onWrongCall(const InterventionAction::WrongCall& a);
    Effects onManualRecovery(const InterventionAction::ManualRecovery& a);
    Effects onObservation(const InterventionAction::Observation& a);
    Effects onTargetReturned(const InterventionAction::TargetReturned& a);
    Effects onTimeAdvanced(const InterventionAction::TimeAdvanced& a);
    Effects onIntentionalUseEnded(const InterventionAction::IntentionalUseEnded& a);
    Effects onEndGuard(const InterventionAction::EndGuard& a);
    Effects onHistoryDeleted(const InterventionAction::HistoryDeleted& a);
    Effects onInterruptionApplicationUnavailable();
    Effects onRecoveryFinished();
};

}  // namespace lumivex
