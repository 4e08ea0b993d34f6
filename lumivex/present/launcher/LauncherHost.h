#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/model/WorkCommitment.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/time/Date.h"
#include "lumivex/present/Change.h"

namespace lumivex::launcher {

// The minutes chosen for the offers at the current block's edge, by offer kind.
using BoundaryDraftMinutes = std::map<FocusBoundaryOffer::Kind, std::int64_t>;

// What the launcher and the running readout read of the engine and the app, and the operations
// they hand on: the app implements it over the engine's published state and its own start, end
// and block-edge operations. Everything is called on the main loop.
class LauncherHost {
  public:
    virtual ~LauncherHost() = default;

    // ---- The engine's published values ----
    virtual AppState state() const = 0;
    virtual const std::optional<FocusCycleState>& focusCycle() const = 0;
    virtual const BoundaryDraftMinutes& boundaryDraft() const = 0;
    // Writes the engine's published draft, so every observer sees the new minutes.
    virtual void setBoundaryDraft(BoundaryDraftMinutes draft) = 0;
    // The end of a timed pause; none for a pause without an end, and when not paused.
    virtual std::optional<Date> pausedUntil() const = 0;
    // True while a choice is open on a surface other than the door (the veil or the notch).
    virtual bool choiceOpenOffDoor() const = 0;

    // ---- The app's values ----
    // The running Focus's start and planned end; none when unknown or without an end.
    virtual std::optional<Date> guardStartedAt() const = 0;
    virtual std::optional<Date> guardEndsAt() const = 0;
    // A name the app gives the running Focus, shown in the heading while it runs.
    virtual std::optional<std::string> currentFocus() const = 0;
    // None when a Focus may start now, else the refusal to show.
    virtual std::optional<std::string> startBlockedReason() const = 0;

    // ---- Operations ----
    // Starts a Focus of the selected mode from the command.
    virtual void onCommand(const CommitmentCommand& command) = 0;
    virtual void skipRest() = 0;
    virtual void restNow() = 0;
    virtual void extendFocus() = 0;
    // Answers an offer with the engine's draft minutes for its kind, else its planned minutes.
    virtual void answerBoundary(const FocusBoundaryOffer& offer) = 0;
    virtual void endGuard() = 0;
    // Pauses without an end; resumes a pause.
    virtual void pause() = 0;
    virtual void resume() = 0;

    // `Change::state` after any of the values above changed.
    virtual const Signal<Change>& changed() const = 0;
};

// What the launcher asks of Home, which hosts it: the moon's keyboard focus, the first-run
// demonstration, the caption's popover and the Rules panel.
class LauncherShell {
  public:
    virtual ~LauncherShell() = default;

    virtual bool moonFocused() const = 0;
    // Gives keyboard focus back to the moon.
    virtual void focusMoon() = 0;
    // Stops the first-run press demonstration; harmless when none runs.
    virtual void endDemonstration() = 0;
    // Closes the moon caption's info popover.
    virtual void closeRecordInfo() = 0;
    // Opens the Rules panel over Home.
    virtual void openRules() = 0;
};

}  // namespace lumivex::launcher
