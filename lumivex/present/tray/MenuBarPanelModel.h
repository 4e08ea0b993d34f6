#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/AppState.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the tray panel reads, gathered from the engine, the intent and the application.
struct MenuBarPanelInputs {
    bool choiceOpen = false;  // a door or veil waits for an answer
    AppState state = AppState::idle;
    std::optional<std::string> health;
    // The settings found at launch could not be read (until dismissed on Home): shown as the
    // detail before any other health text; it limits no access, so the title is left alone.
    std::optional<std::string> settingsWarning;
    std::optional<std::string> capabilityNotice;
    std::string alwaysOnLine;
    std::string modeName;
    std::optional<Date> grantExpiresAt;  // a running Continue grant's end
    std::optional<std::string> currentFocus;
    std::optional<Date> guardEndsAt;
    std::optional<Date> pausedUntil;
    std::int64_t coveredTargets = 0;
    bool canStart = false;
};

// The tray panel's header and actions for one moment; recomputed whenever an input changes.
struct MenuBarPanelModel {
    enum class DotColor { warning, running, quiet };
    enum class Action {
        dismissChoice,  // "Dismiss this notice"
        startFocus,     // "Start a Focus"
        openMain,       // "Start a Focus" before onboarding: opens the main window
        endGrant,       // "End Continue": ends the running grant only
        pause,          // "Pause" with its two lengths
        endFocus,       // "End Focus"
        resume,         // "Resume Focus"
    };

    // The words of the panel's fixed controls: the pause lengths and the three icon buttons.
    struct Wording {
        std::string shortPause;
        std::string longPause;
        std::string openMain;
        std::string settings;
        std::string quit;

        bool operator==(const Wording&) const = default;
        static Wording of(const Localizer& localizer);
    };

    std::string title;
    std::string detail;
    bool detailWarns = false;  // the detail is a health text, drawn in the warning colour
    DotColor dot = DotColor::quiet;
    std::vector<Action> actions;

    static MenuBarPanelModel make(const MenuBarPanelInputs& in, const Localizer& localizer,
                                  const Calendar& calendar);
    static std::string label(Action action, const Localizer& localizer);
    // Whether the action's button is drawn as the panel's main one.
    static bool prominent(Action action);

    static constexpr double kShortPause = 900;
    static constexpr double kLongPause = 3600;
};

}  // namespace lumivex
