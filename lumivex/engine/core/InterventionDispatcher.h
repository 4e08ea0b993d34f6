#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/core/PartOutputs.h"
#include "lumivex/engine/policy/GrantStreakClock.h"
#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/engine/policy/OutcomeTracker.h"
#include "lumivex/engine/policy/TabVerdict.h"
#include "lumivex/engine/policy/TargetScopes.h"
#include "lumivex/history/StoredScopedState.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

class BetaEventStore;

// The one way the engine steps the intervention policy, and the effect appliers around it: event
// persistence, the scoped-state rows that mirror the policy, the grant and hold deadlines and
// Leave on the desktop. It owns the policy and what mirrors it: the window the open door
// interrupted, the ids of the outcome-window and grant rows, and the handler the effect lists go
// to. Main loop only.
class InterventionDispatcher {
  public:
    using Effects = std::vector<InterventionEffect>;
    using EffectsHandler = std::function<void(const Effects&)>;

    virtual ~InterventionDispatcher() = default;
    InterventionDispatcher(const InterventionDispatcher&) = delete;
    InterventionDispatcher& operator=(const InterventionDispatcher&) = delete;

    // Steps the policy and settles everything that follows before returning the effects.
    virtual Effects handleIntervention(const InterventionAction& action) = 0;

    // Writes the events the effects stand for while `generation` is the history's current one.
    virtual void persistEffects(const Effects& effects, std::uint64_t generation) = 0;
    // Save or remove the rows that mirror the policy's outcome window, grant and holds.
    virtual void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>& snapshot) = 0;
    virtual void syncIntentionalUse(const std::optional<IntentionalUseSession>& session) = 0;
    virtual void syncLeaveHolds(const InterventionPolicy::TargetDates& holds) = 0;
    // Re-arm or cancel the grant deadline and the earliest hold deadline, publishing both.
    virtual void syncIntentionalUseDeadline() = 0;
    virtual void syncHoldDeadline() = 0;
    // Carries out the Leave effects on the desktop.
    virtual void applyMacEffects(const Effects& effects) = 0;
    // What Leave would do now to the tab of the window the open door interrupted, where Leave
    // closes tabs by the browser's close-tab key; `done` gets none anywhere else. `done` is
    // called on the main loop, possibly later.
    virtual void previewLeave(std::function<void(std::optional<TabVerdict>)> done) {
        done(std::nullopt);
    }

    // A Leave on the desktop was started and its result is not in yet (bounded: a desktop that
    // never answers does not keep it under way).
    virtual bool leaveUnderWay(Date now) const {
        (void)now;
        return false;
    }

    // The last Leave took the window `window` of process `pid` off the screen (a page's window
    // hidden in place of its tab): a page answered on there did not stay in front.
    virtual bool leaveHidWindow(std::int32_t pid, std::uint32_t window) const {
        (void)pid;
        (void)window;
        return false;
    }

    // The page the person answered Leave on under a hold still running at `now`, in process
    // `pid`, which Leave took off the screen (its window hidden, its tab closed) and which
    // `front`, the process's front window and its title, shows again. None otherwise.
    virtual std::optional<DoorEvidence> heldPageShownAgain(std::int32_t pid,
                                                           const Workspace::FrontTab& front,
                                                           Date now) const {
        (void)pid;
        (void)front;
        (void)now;
        return std::nullopt;
    }

    // The open door is over a page of a held target that the person did not leave: the hold
    // closes it only on the person's answer. False for a door whose hold put its page away.
    virtual bool closeAwaitsAnswer(const InterventionTarget& target) const {
        (void)target;
        return false;
    }

    // The door's grants on the ladder key `key` in its current day's window at `now`, which set
    // what the door's next Continue asks; none where grants are not counted.
    virtual std::int64_t continueTypedTierCount(const std::string& key, Date now) const {
        (void)key;
        (void)now;
        return 0;
    }
    // The doors' Continue clocks as they stand, which a start for the display carries on with;
    // none where grants are not counted.
    virtual ContinueClocks continueClocks() const { return {}; }
    // Takes on the clocks the run before a start for the display handed over.
    virtual void carryContinueClocks(const ContinueClocks& clocks) { (void)clocks; }

    // ---- What it owns ----
    const InterventionPolicy& policy() const { return state_.policy; }
    // The window the open door was escalated on; Leave acts on it.
    const std::optional<DoorEvidence>& interruptionApplication() const {
        return state_.interruptionApplication;
    }
    // Set by the ladder when it escalates a door.
    void setInterruptionApplication(const std::optional<DoorEvidence>& evidence) {
        state_.interruptionApplication = evidence;
    }
    void setInterruptionApplication(const DoorEvidence& evidence) {
        state_.interruptionApplication = evidence;
    }
    // The rows that mirror the outcome window and the grant; none without one.
    const std::optional<Uuid>& pendingOutcomeStateID() const {
        return state_.pendingOutcomeStateID;
    }
    const std::optional<Uuid>& intentionalUseStateID() const {
        return state_.intentionalUseStateID;
    }
    // Installed once by the application object; receives every effect list handed on.
    void setOnInterventionEffects(EffectsHandler handler) {
        state_.onInterventionEffects = std::move(handler);
    }
    // How long a dismissed notice keeps its target quiet (the caller stores the setting).
    void setManualSuppression(TimeInterval seconds) { state_.policy.manualSuppression = seconds; }

    // The launch restore of the policy from its rows: the outcome window and the grant from the
    // row of each kind that expires last and still names a target (the others are removed), and
    // every Leave hold whose target still exists (a later row for a target replaces an earlier
    // one). What the restore settles is written as events; the rows, deadlines and published
    // phase follow.
    void restoreStoredRows(BetaEventStore& store, const RuleKindLookup& ruleKind, Date now);
    // The history-deletion hook's part: the policy takes the new observation generation, the ids
    // of the removed row kinds are forgotten, the policy is cleared and Leave's effects carried
    // out; the effects are handed on unless nothing changed while watching.
    void historyDeleted(const std::set<StoredScopedState::Kind>& kinds, std::uint64_t generation,
                        Date now);

  protected:
    // What a step writes; each part of a dispatcher reaches it through `state()`.
    struct State {
        InterventionPolicy policy;
        std::optional<DoorEvidence> interruptionApplication;
        std::optional<Uuid> pendingOutcomeStateID;
        std::optional<Uuid> intentionalUseStateID;
        EffectsHandler onInterventionEffects;
    };

    // `outputs` are the engine's published phase, grant and hold, which every step keeps in line
    // with the policy.
    explicit InterventionDispatcher(DispatchOutputs outputs) : outputs_(outputs) {}

    State& state() { return state_; }
    const DispatchOutputs& outputs() const { return outputs_; }
    void handOn(const Effects& effects) const {
        if (state_.onInterventionEffects) state_.onInterventionEffects(effects);
    }

  private:
    DispatchOutputs outputs_;
    State state_;
};

}  // namespace lumivex
