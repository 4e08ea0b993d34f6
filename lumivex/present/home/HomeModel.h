#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/present/home/HomeSituation.h"
#include "lumivex/present/home/HomeTransitions.h"
#include "lumivex/present/home/HomeWording.h"
#include "lumivex/present/home/MoonModel.h"

namespace lumivex::home {

// What Home decides: the reactions to the app's state, the launcher's openness, the Rules panel
// and Review, Escape, the window's visibility and the sky's pause, the banners and the status
// line. Its parts decide the rest: the moon (`moon()`: the reading, the wax, the first-run
// demonstration, the glint) and the motion between Home's states (`motion()`). The widgets draw
// what they read here and in the parts and forward input; `changed` tells them to read again,
// for Home and its parts alike. The sky's numbers move in HomeSky. Main loop only.
class HomeModel {
  public:
    struct Environment {
        HomePort& port;
        UserDefaults& defaults;
        MainLoop& loop;
        NotchCountdownSource& countdowns;
        const Localizer& localizer;
        const Calendar& calendar;
        SystemLog& systemLog;
        bool reduceMotion = false;
        // Where the person's Reduce Motion preference is read, when Home appears and whenever
        // the app becomes active; none keeps `reduceMotion`.
        const Displays* displays = nullptr;
    };

    explicit HomeModel(Environment environment);
    ~HomeModel();
    HomeModel(const HomeModel&) = delete;
    HomeModel& operator=(const HomeModel&) = delete;

    // Told after every change the widget shows, Home's parts' included.
    const Signal<Change>& changed() const { return changed_; }

    // ---- Parts ----
    MoonModel& moon() { return moon_; }
    const MoonModel& moon() const { return moon_; }
    const HomeTransitions& motion() const { return motion_; }
    HomeTransitions& motion() { return motion_; }

    // ---- Inputs ----
    // A new value from the app; runs the reactions to what changed.
    void setState(HomeState state);
    const HomeState& state() const { return situation_.state; }
    void setReduceMotion(bool reduceMotion) { situation_.reduceMotion = reduceMotion; }
    bool reduceMotion() const { return situation_.reduceMotion; }
    // The store published: the moon is read again.
    void aggregatesChanged() { moon_.refresh(); }
    void menuCommand(const lumivex::HomeCommand& command);

    // The view was shown / removed.
    void shown();
    void removed();
    // The application became active or inactive.
    void setAppActive(bool active);
    // The window can be seen (shown, not minimised, not hidden).
    void setWindowVisible(bool visible);

    // ---- Root states ----
    bool review() const { return situation_.review; }
    bool rulesOpen() const { return situation_.rulesOpen; }
    bool dimmed() const { return situation_.rulesOpen; }
    void openRules();
    void closeRules();
    void toggleReview();

    // ---- Launcher ----
    bool launcherOpen() const { return situation_.launcherOpen; }
    bool openedFromKeyboard() const { return openedFromKeyboard_; }
    bool launcherOpened() const { return situation_.launcherOpened; }
    // Opens unless a choice is open on a surface other than the door.
    void openLauncher(bool fromKeyboard = false);
    void closeLauncher(bool animated);
    // When the launcher keeps its own open state, Home asks it to open and close and mirrors
    // what it reports through launcherChanged.
    struct LauncherLink {
        std::function<void()> open;
        std::function<void(bool animated)> close;
    };
    void setLauncherLink(LauncherLink link) { link_ = std::move(link); }
    void launcherChanged(bool open, bool fromKeyboard, bool everOpened);
    // The launcher's own Escape (a number or minutes edit); returns whether it took it.
    std::function<bool()> launcherEscape;
    // The launcher moves its keyboard candidate.
    std::function<void(int)> moveCandidate;
    // The last closeLauncher asked for an animation.
    bool lastCloseAnimated() const { return lastCloseAnimated_; }
    // Click, Space or Return on the moon: the launcher opens or closes.
    void activateMoon(bool fromKeyboard);
    // Up (−1) and Down (+1) on the moon; whether the key was taken.
    bool moonArrow(int offset);

    // ---- Sky ----
    bool windowVisible() const { return situation_.windowVisible; }
    bool appActive() const { return situation_.appActive; }
    bool skyPaused() const { return !situation_.appActive || !situation_.windowVisible; }
    float cover() const;
    float aureole() const;

    // ---- Escape ----
    void escape();

    // ---- What is shown ----
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    std::string statusLineText(Date at, const home::LineFits& fits = {}) const;
    bool statusLineTicks() const { return home::statusLineTicks(situation_.state); }
    std::vector<Banner> banners() const;
    void perform(const BannerAction& action);
    // The gear menu's items.
    void openSettings() { env_.port.openSettings(); }
    void quit() { env_.port.quit(); }
    // The Rules corner: the launcher closes, then Rules opens.
    void rulesCorner() {
        closeLauncher(true);
        openRules();
    }
    GuardDot guardDot() const {
        return home::guardDot(situation_.state, situation_.reduceMotion, skyPaused());
    }

  private:
    void notify();
    void readReduceMotion();
    void logSkyCadence();
    void skyMaybeChanged(bool wasPaused);

    Environment env_;
    HomeSituation situation_;
    bool accessibilityTrusted_ = true;
    bool openedFromKeyboard_ = false;
    bool lastCloseAnimated_ = false;
    LauncherLink link_;
    MoonModel moon_;
    HomeTransitions motion_;
    Signal<Change> changed_;
};

}  // namespace lumivex::home
