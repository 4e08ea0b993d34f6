#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/Calendar.h"
#include "lumivex/platform/Displays.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/MainLoop.h"
#include "lumivex/platform/Signal.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomeMotion.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/present/home/HomeWording.h"
#include "lumivex/theme/NurtureMoon.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::home {

// Everything Home decides: the moon it shows and when it waxes, the first-run demonstration, the
// glint, the launcher's openness, the Rules panel and Review, the reactions to the app's state,
// Escape, the window's visibility and the sky's pause. The widget draws what it reads here and
// forwards input; `changed` tells it to read again. The sky's numbers move in HomeSky. Main loop
// only.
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

    using Phase = NurtureMoon::Demonstration::Phase;

    static constexpr const char* kLastShownMarksKey = "nurture.lastShownMarks.v1";
    static constexpr const char* kLauncherOpenedKey = "nurture.launcherOpened.v1";
    static constexpr double kWaxLead = 0.4;
    static constexpr double kWaxDuration = 2.5;
    static constexpr double kWaxDurationReduced = 0.35;
    static constexpr double kPressDown = 0.18;
    static constexpr double kGlintRise = 0.12;

    explicit HomeModel(Environment environment);
    ~HomeModel();
    HomeModel(const HomeModel&) = delete;
    HomeModel& operator=(const HomeModel&) = delete;

    // Told after every change the widget shows.
    const Signal<Change>& changed() const { return changed_; }

    // ---- Inputs ----
    // A new value from the app; runs the reactions to what changed.
    void setState(HomeState state);
    const HomeState& state() const { return state_; }
    void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }
    bool reduceMotion() const { return reduceMotion_; }
    // The store published: the moon is read again.
    void aggregatesChanged() { refreshMoon(); }
    void menuCommand(const lumivex::HomeCommand& command);

    // The view was shown / removed.
    void shown();
    void removed();
    // The application became active or inactive.
    void setAppActive(bool active);
    // The window can be seen (shown, not minimised, not hidden).
    void setWindowVisible(bool visible);

    // ---- Root states ----
    bool review() const { return review_; }
    bool rulesOpen() const { return rulesOpen_; }
    bool dimmed() const { return rulesOpen_; }
    void openRules();
    void closeRules();
    void toggleReview();

    // ---- Launcher ----
    bool launcherOpen() const { return open_; }
    bool openedFromKeyboard() const { return openedFromKeyboard_; }
    bool launcherOpened() const { return launcherOpened_; }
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

    // ---- Moon ----
    const NurtureMoon::Reading& moonShown() const { return moonShown_; }
    const NurtureMoon::Reading& moonSettled() const { return moonSettled_; }
    bool waxPending() const { return waxPending_; }
    bool waxRunning() const { return waxTask_.isActive(); }
    // How long the moon takes to reach the reading now shown: the wax's duration while it runs,
    // else 0 (shown at once).
    double moonAnimation() const { return moonAnimation_; }
    // Click, Space or Return on the moon.
    void activateMoon(bool fromKeyboard);
    // Up (−1) and Down (+1) on the moon; whether the key was taken.
    bool moonArrow(int offset);
    void setMoonHovered(bool hovered);
    bool moonHovered() const { return moonHovered_; }
    double moonOpenness() const;
    bool restFaded() const;
    bool demonstrationOpen() const;
    bool recordInfoOpen() const { return recordInfoOpen_; }
    void setRecordInfoOpen(bool open);

    void refreshMoon();
    void attemptWax();
    void attemptDemonstration();
    void endDemonstration();
    void glint();

    Phase demoPhase() const { return demoPhase_; }
    bool demonstrated() const { return demonstrated_; }
    bool demoRunning() const { return demoRunning_; }
    double pressed() const { return pressed_; }
    int cueRings() const { return cueRings_; }
    bool glinting() const { return glinting_; }

    // ---- Sky ----
    bool windowVisible() const { return windowVisible_; }
    bool appActive() const { return appActive_; }
    bool skyPaused() const { return !appActive_ || !windowVisible_; }
    float cover() const;
    float aureole() const;

    // ---- Motion ----
    // Home's own animations, read at the main loop's monotonic now; the widget draws them
    // frame by frame while `animating()`.
    // 0 while the column shows, 1 while Review shows; both are drawn while it is between.
    double reviewFraction() const;
    // 0 while the moon line shows, 1 while the hint has taken its place.
    double hintFraction() const;
    // The Rules panel is drawn while it is open and while it leaves.
    bool rulesPanelShown() const { return panelShown_; }
    Theme::Travel rulesPanelTravel() const;
    // The launcher's opacity (its column and the caption under the open moon): 1 while the rest
    // of Home is faded for it, 0 otherwise. It is drawn while above 0.
    double launcherOpacity() const;
    // The resting column's opacity, the launcher's counterpart.
    double restOpacity() const;
    // The corners fade in when Home first appears.
    double cornersOpacity() const;
    bool animating() const;
    // Jumps every animation to its end.
    void settleMotion();

    // ---- Escape ----
    void escape();

    // ---- What is shown ----
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    std::string statusLineText(Date at) const;
    bool statusLineTicks() const { return home::statusLineTicks(state_); }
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
    GuardDot guardDot() const { return home::guardDot(state_, reduceMotion_, skyPaused()); }
    // The moon line under the moon: none unless idle; `hint` is the hover line that may replace it.
    struct MoonLine {
        std::string text;
        std::optional<std::string> help;  // the explanation, as help tag
        bool hintSwaps = false;           // hovering swaps in the hint
    };
    std::optional<MoonLine> moonLine() const;

  private:
    void notify();
    void readReduceMotion();
    void updateMotion();
    double motionNow() const { return env_.loop.clock().elapsed(); }
    bool canShowAttention() const;
    void runDemonstrationStep(std::size_t index, double start);
    void pressCue(std::function<void()> then);
    void logSkyCadence();
    void skyMaybeChanged(bool wasPaused);

    Environment env_;
    bool reduceMotion_ = false;
    HomeState state_;
    bool accessibilityTrusted_ = true;
    bool review_ = false;
    bool rulesOpen_ = false;
    bool open_ = false;
    bool openedFromKeyboard_ = false;
    bool lastCloseAnimated_ = false;
    bool launcherOpened_ = false;
    bool moonHovered_ = false;
    bool recordInfoOpen_ = false;

    NurtureMoon::Reading moonShown_;
    NurtureMoon::Reading moonSettled_;
    double moonAnimation_ = 0;
    bool waxPending_ = false;
    TaskHandle waxTask_;
    TaskHandle demoTask_;
    bool demoRunning_ = false;
    std::uint64_t demoGeneration_ = 0;
    bool demonstrated_ = false;
    Phase demoPhase_ = Phase::done;
    double pressed_ = 0;
    int cueRings_ = 0;
    bool glinting_ = false;
    TaskHandle glintTask_;

    bool windowVisible_ = false;
    bool appActive_ = true;
    LauncherLink link_;

    bool appeared_ = false;
    Tween reviewTween_;
    Tween hintTween_;
    Tween cornersTween_;
    Tween launcherTween_;
    Tween restTween_{1.0};
    bool panelShown_ = false;
    bool panelEntering_ = false;
    double panelStart_ = 0;
    Theme::TravelAnimation panelAnimation_;
    TaskHandle panelLeave_;
    Signal<Change> changed_;
};

}  // namespace lumivex::home
