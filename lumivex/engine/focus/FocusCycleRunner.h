#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "lumivex/engine/focus/PersistedFocusCycle.h"
#include "lumivex/history/BetaEventKind.h"
#include "lumivex/history/EventVocabulary.h"
#include "lumivex/model/FocusBoundaryChoice.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

class Intent;

// Runs a Focus made of work blocks and rests: starts the cycle (or picks up the stored one of the
// same Focus), moves it to a block's edge when a block or rest runs out, moves it on when the
// person answers or acts early, shifts it after a pause, keeps it in user defaults, and says which
// Focus mode guards at the moment. The end of the whole Focus is the app shell's: this only
// remembers it and returns how far it moves. Main loop only.
class FocusCycleRunner {
  public:
    using BoundaryDraft = std::map<FocusBoundaryOffer::Kind, std::int64_t>;
    // Records an engine event (scope product) and reports a storage warning as the engine's health.
    using EventRecorder =
        std::function<void(BetaEventKind, BetaEventSource, std::optional<BetaEventOutcome>)>;

    struct Dependencies {
        std::function<Date()> clock;  // the engine's clock
        UserDefaults& settings;       // the engine's user defaults
        const Intent& intent;         // the active mode and its rest mode
        EventRecorder recordEvent;
        // The engine's published cycle and edge drafts; every change of the cycle goes through
        // the runner.
        Published<std::optional<FocusCycleState>>& focusCycle;
        Published<BoundaryDraft>& boundaryDraft;
    };

    explicit FocusCycleRunner(Dependencies dependencies);
    FocusCycleRunner(const FocusCycleRunner&) = delete;
    FocusCycleRunner& operator=(const FocusCycleRunner&) = delete;

    const std::optional<FocusCycleState>& focusCycle() const { return d_.focusCycle.get(); }
    // When the running Focus started (the identity of the stored cycle) and its planned end as
    // the app shell's guard end timer holds it.
    const std::optional<Date>& focusStartedAt() const { return focusStartedAt_; }
    const std::optional<Date>& focusGuardEndsAt() const { return focusGuardEndsAt_; }

    // A Focus with `structure` started at `focusStartedAt`. One stretch has no cycle. A stored
    // cycle of the same start is restored as it stood (with the Focus's end); otherwise block 1
    // starts now. A stored cycle that cannot be read is kept under a backup key first.
    void beginFocusCycle(const FocusStructure& structure, Date focusStartedAt);
    // Every tick while watching: a block or rest that has run out leads to its edge, timed from
    // its planned end. The last block leads nowhere; the guard end timer ends the Focus.
    void advanceFocusCycleIfNeeded(Date at);
    // The person's choice at an edge. Returns the seconds by which the Focus's end moves; none
    // for the end of the Focus and for a choice that does not fit the edge (which changes
    // nothing). Typed minutes below one minute count as one minute.
    std::optional<TimeInterval> answerBoundary(const FocusBoundaryChoice& choice);
    // The minutes chosen for the offers at the current edge, published to every observer (the
    // views and the answer read them); the next change of interval empties them. Without a
    // cycle there is nothing to choose for and nothing changes.
    void setBoundaryDraft(BoundaryDraft draft);
    // During a rest: the next block starts now.
    void skipRest();
    // During a work block other than the last: a rest starts now.
    void restNow();
    // During a work block: it ends `seconds` later.
    void extendCurrentWorkInterval(TimeInterval seconds);
    // The guard end timer's end changed.
    void noteFocusGuardEnd(std::optional<Date> endsAt);
    // The stored cycle when it waits at an edge, for starting that Focus again at launch.
    std::optional<WaitingFocus> persistedWaitingFocus() const;
    // The mode whose categories and rules guard now: the active mode, or during a rest or a wait
    // its rest mode (none when it names none).
    std::optional<std::string> gatingModeID() const;

    // The Focus ended: no cycle, nothing stored.
    void clearFocusCycle();
    // A pause of `paused` seconds ended: the cycle moves later by that much (at an edge only the
    // wait's start moves, so time paused does not count as waiting). The Focus's end stays.
    void shiftFocusCycle(TimeInterval paused);

  private:
    // Assigns the cycle, empties the drafts when the interval changed and stores the cycle.
    void assign(std::optional<FocusCycleState> cycle);
    void persistFocusCycle();
    std::optional<PersistedFocusCycle> persistedFocusCycle() const;

    Dependencies d_;
    std::optional<Date> focusStartedAt_;
    std::optional<Date> focusGuardEndsAt_;
};

}  // namespace lumivex
