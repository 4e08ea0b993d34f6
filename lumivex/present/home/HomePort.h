#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/observation/PermissionState.h"
#include "lumivex/platform/time/Date.h"
#include "lumivex/present/shell/ShellCommands.h"

namespace lumivex::home {

// What Home reads of the engine, the modes, the commitment, the guard end timer and the app, as
// one value. The app builds it from the published state each time one of them changes and hands
// it to HomeModel::setState.
struct HomeState {
    AppState state = AppState::idle;
    std::optional<FocusCycleState> focusCycle;
    std::optional<Date> pausedUntil;
    std::optional<std::string> health;
    // The settings found at launch could not be read: the person's words, until dismissed.
    std::optional<std::string> settingsWarning;
    std::optional<std::string> capabilityNotice;
    std::optional<Date> intentionalUseEndsAt;  // the running Continue grant's end
    bool holdRunning = false;                  // a Leave hold runs
    // What every running Leave hold is about (as the door names it), the latest end first.
    std::vector<std::string> heldTargets;
    bool choosing = false;        // a choice is open
    bool choosingOnDoor = false;  // …and it is the door's
    // What the open door is about (its subject, as the door names it), while it waits for an
    // answer: Home is in front, so the door is not.
    std::optional<std::string> doorWaiting;
    bool ambientArmed = false;                // Always on guards something
    std::optional<std::string> currentFocus;  // the typed task of the current commitment
    std::string activeModeName;
    std::string alwaysOnLine;
    // What the Always on line names, for a line too long for its place: the chosen categories'
    // names in the vocabulary's order, and the number of exact site and app rules.
    std::vector<std::string> alwaysOnNames;
    std::int64_t alwaysOnExactRules = 0;
    std::optional<Date> guardStartedAt;
    std::optional<Date> guardEndsAt;
    std::optional<std::string> notice;  // the app's notice banner text
    std::vector<PermissionCapability> lostAccess;
    // The running mode's id, for the Rules panel (none unless a Focus watches).
    std::optional<std::string> activeModeID;

    bool operator==(const HomeState&) const = default;
};

// What Home asks of the app. Every call is made on the main loop.
class HomePort {
  public:
    virtual ~HomePort() = default;
    // The event store's daily aggregates, which the moon is read from.
    virtual const std::vector<BetaDailyAggregate>& dailyAggregates() const = 0;
    // Whether the desktop's accessibility service lets Lumivex read other apps.
    virtual bool accessibilityTrusted() const = 0;
    // Asks for accessibility access (the desktop may prompt) and shows where it is turned on.
    virtual void requestAccessibility() = 0;
    // Asks again for access once granted and now gone.
    virtual void recoverAccess(const PermissionCapability& capability) = 0;
    // Ends the running Continue grant only; a running Focus keeps running.
    virtual void endIntentionalUse() = 0;
    virtual void dismissNotice() = 0;
    // The person has seen that their settings were set aside.
    virtual void dismissSettingsWarning() = 0;
    virtual void openSettings() = 0;
    virtual void quit() = 0;
};

}  // namespace lumivex::home
