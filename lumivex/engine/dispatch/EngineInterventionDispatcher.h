#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/engine/core/DispatchLadderHooks.h"
#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/engine/core/PartOutputs.h"
#include "lumivex/engine/dispatch/LeavePerformer.h"
#include "lumivex/engine/policy/ContinueStreaks.h"
#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

class BetaEventStore;

// The one way the engine steps the intervention policy, and everything that follows a step: a
// grant at the door counted toward the friction of its next Continue (its streak stored before
// the policy takes the grant), the door evidence adjusted to the action, the phase published, what
// the person did and what followed written as events (only while the history generation read at the
// start of the step still holds), the outcome window, grant and holds mirrored into scoped-state
// rows, the grant and hold deadlines re-armed and published, Leave carried out, the ladder's
// bookkeeping for grants and holds, and the effect list handed to the surfaces' callback. Main loop
// only.
class EngineInterventionDispatcher {
  public:
    using Effects = std::vector<InterventionEffect>;
    using EffectsHandler = std::function<void(const Effects&)>;

    // The dispatcher's state this component reads and writes; each reference outlives it.
    struct State {
        InterventionPolicy& policy;
        // The window the open door was escalated on (set by the ladder); Leave acts on it.
        std::optional<DoorEvidence>& interruptionApplication;
        std::optional<Uuid>& pendingOutcomeStateID;
        std::optional<Uuid>& intentionalUseStateID;
        // The process the current observation generation reads.
        std::optional<std::int32_t>& observationSourcePid;
        // Installed by the application object.
        EffectsHandler& onInterventionEffects;
    };

    // What the views observe.
    using Outputs = DispatchOutputs;

    struct Environment {
        State state;
        Outputs published;
        BetaEventStore& store;
        // Which kind of exact rule has an id (`Intent::targetRuleKind`).
        RuleKindLookup ruleKind;
        // The engine's clock.
        std::function<Date()> clock;
        // The observation generation in progress.
        std::function<std::uint64_t()> observationGeneration;
        // Arms the grant and hold deadlines.
        IntentionalUseScheduler scheduler;
        DispatchLadderHooks& ladder;
        LeavePerformer& leave;
        DiagnosticsLog& diagnostics;
        // When given, the deadlines are checked again against the clock each time it emits (the
        // screens woke: time asleep may have passed a deadline).
        Signal<>* wake = nullptr;
    };

    // How long before its end a Leave hold's row says it started.
    static constexpr TimeInterval kHoldRowSpan = 900;
    // The pages left under one hold that are remembered.
    static constexpr std::size_t kMostPagesLeft = 16;

    explicit EngineInterventionDispatcher(Environment environment);
    EngineInterventionDispatcher(const EngineInterventionDispatcher&) = delete;
    EngineInterventionDispatcher& operator=(const EngineInterventionDispatcher&) = delete;

    // Steps the policy and settles everything that follows before returning its effects.
    Effects handleIntervention(const InterventionAction& action);
    // Ends the running grant early; nothing without one.
    Effects endIntentionalUse();

    // Writes the events the effects stand for while `generation` is the history's current one.
    // A grant ended by the effects is recorded as ended by `grantEndedBy`.
    void persistEffects(const Effects& effects, std::uint64_t generation,
                        BetaEventSource grantEndedBy = BetaEventSource::userAction);
    // Save or remove the rows that mirror the policy's outcome window, grant and holds.
    void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>& snapshot);
    void syncIntentionalUse(const std::optional<IntentionalUseSession>& session);
    void syncLeaveHolds(const InterventionPolicy::TargetDates& holds);
    // Publish the grant and the hold, and re-arm or cancel their deadlines.
    void syncIntentionalUseDeadline();
    void syncHoldDeadline();
    // Carries out the Leave effects on the desktop.
    void applyMacEffects(const Effects& effects);
    // Re-arms the armed deadlines for the time that is left by the clock now.
    void recheckDeadlines();
    // The page the person answered Leave on under a hold still running at `now`, in process
    // `pid`, which Leave (or the hold since) took off the screen and which `front` (the
    // process's front window and its title) shows again: a return the hold meets without
    // waiting for a read. None otherwise.
    std::optional<DoorEvidence> heldPageShownAgain(std::int32_t pid,
                                                   const Workspace::FrontTab& front,
                                                   Date now) const;
    // The open door is over a held target's page the person did not leave: its close waits for
    // the answer.
    bool closeAwaitsAnswer(const InterventionTarget& target) const {
        return closeAwaitsAnswer_ && *closeAwaitsAnswer_ == target;
    }

    // ---- The deadlines it keeps ----
    // Raised each time the grant it arms a deadline for changes (wraps around).
    std::uint64_t intentionalUseDeadlineGeneration() const {
        return intentionalUseDeadlineGeneration_;
    }
    const std::shared_ptr<EngineIntentionalUseDeadline>& intentionalUseDeadline() const {
        return intentionalUseDeadline_;
    }
    const std::optional<IntentionalUseStatus>& scheduledIntentionalUseStatus() const {
        return scheduledIntentionalUseStatus_;
    }
    const std::shared_ptr<EngineIntentionalUseDeadline>& holdDeadline() const {
        return holdDeadline_;
    }
    const std::optional<Date>& scheduledHoldExpiry() const { return scheduledHoldExpiry_; }

    // The ladder key of a target: its label without a rule, else "app:" or "site:" and the rule
    // id in lower case.
    std::string ambientKey(const InterventionTarget& target) const;

    // ---- The rising friction of Continue at the door ----
    // The door's grants on `key` in its current day's window at `now` (`frictionFor` turns it
    // into what the next Continue asks). Kept in memory: a relaunch after a quit starts it from
    // zero, a start for the display carries it on.
    std::int64_t continueTypedTierCount(const std::string& key, Date now) const {
        return streaks_.typedTierCount(key, now);
    }
    // Every door's clock, which a start for the display carries on with (see ContinueStreaks).
    const ContinueClocks& continueClocks() const { return streaks_.clocks(); }
    void carryContinueClocks(const ContinueClocks& clocks) { streaks_.carry(clocks); }

  private:
    Date now() const { return env_.clock(); }
    InterventionPolicy& policy() const { return env_.state.policy; }
    // Appends one event while `generation` holds.
    void record(const BetaEventFields& fields, std::uint64_t generation);

    // Counts a grant at the door that the policy is about to take, storing its streak first.
    void countDoorGrant(const InterventionAction& action);
    void persistAcceptedAction(const InterventionAction& action, const InterventionPhase& before,
                               const Effects& effects, std::uint64_t generation);
    void persistOutcomeEvent(const OutcomeEvent& event, std::uint64_t generation);
    // Every end of an open door writes one line with its reason: "door answered: <target> —
    // <answer>" for the person's answers, "door ended: <target> — <why>" for the rest.
    void logDoorEnd(const InterventionAction& action, const InterventionPhase& before) const;

    void scheduleIntentionalUseDeadline(std::uint64_t generation);
    void intentionalUseDeadlineFired(std::uint64_t generation,
                                     const IntentionalUseStatus& expectedStatus);
    void armHoldDeadline(Date end);
    void holdDeadlineFired();
    // A hold closes only what the person left. On a hold's re-close of a browser page other than
    // the pages left under that hold, the close is taken out of `effects` and waits for the
    // person's answer at the door; a Leave answered there closes it then. The pages answered
    // Leave on are kept until their hold ends.
    void closeOnlyWhatWasLeft(const InterventionAction& action, const InterventionPhase& before,
                              Effects& effects);

    Environment env_;
    ContinueStreaks streaks_;
    std::uint64_t intentionalUseDeadlineGeneration_ = 0;
    std::shared_ptr<EngineIntentionalUseDeadline> intentionalUseDeadline_;
    std::optional<IntentionalUseStatus> scheduledIntentionalUseStatus_;
    std::shared_ptr<EngineIntentionalUseDeadline> holdDeadline_;
    std::optional<Date> scheduledHoldExpiry_;
    // The row of each held target, so that holds whose targets share a scope keep a row each.
    std::map<InterventionTarget, Uuid> leaveHoldStateIDs_;
    // Per held target, the windows the person answered Leave on under its hold.
    std::map<InterventionTarget, std::vector<DoorEvidence>> leftUnderHold_;
    // The held target whose door asks before its page is closed.
    std::optional<InterventionTarget> closeAwaitsAnswer_;
    Subscription wakeSubscription_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
