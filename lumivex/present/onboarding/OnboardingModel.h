#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/onboarding/OnboardingStep.h"
#include "lumivex/theme/Theme.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::onboarding {

class AlwaysOnChoice;
class Permissions;
class Practice;

// The first run: five steps over the sky, from the app's card to the permissions, and the
// hand-over to Home. Decides which step shows and how far the person has come, the titles and
// footers, the colour scheme and the sky's values; the Always on step, the practice door and the
// permissions step are presenters of their own that it makes and wires to the flow, and whose
// changes it tells as its own. Only the furthest step is stored here. Main loop only.
class OnboardingModel {
  public:
    // From Done: the sky starts to wane after this long, and Home takes over this much later.
    static constexpr TimeInterval kWaneDelay = 0.9;
    static constexpr TimeInterval kFinishDelay = 2.0;
    static constexpr TimeInterval kFinishDelayReduced = 0.35;
    // The colour scheme follows the sky's hour at this granularity.
    static constexpr TimeInterval kSchemeInterval = 60;

    struct Environment {
        Intent& intent;
        PermissionCoordinator& permissions;
        DoorPresenter& door;
        Accessibility& accessibility;
        Workspace& workspace;
        UserDefaults& defaults;
        MainLoop& loop;
        const Localizer& localizer;
        const Calendar& calendar;
        // The host: records how the first practice door was answered (true for Leave).
        std::function<void(bool)> onRehearsalOutcome;
        // The host: marks onboarding done, so the window shows Home.
        std::function<void()> onFinish;
        // The host: asks the application to quit.
        std::function<void()> onQuit;
        bool reduceMotion = false;
        // The host: opens the desktop's accessibility settings; true only when they opened.
        std::function<bool()> openAccessibilitySettings;
    };

    explicit OnboardingModel(Environment environment);
    // Takes down a practice door that is still up; an unfinished hand-over never finishes.
    ~OnboardingModel();
    OnboardingModel(const OnboardingModel&) = delete;
    OnboardingModel& operator=(const OnboardingModel&) = delete;

    // Told after anything the views show changed.
    const Signal<Change>& changed() const { return changed_; }
    const Localizer& localizer() const { return env_.localizer; }

    void setReduceMotion(bool reduceMotion) { env_.reduceMotion = reduceMotion; }
    bool reduceMotion() const { return env_.reduceMotion; }

    // ---- The flow ----
    Step step() const { return step_; }
    // The furthest step reached, as stored.
    std::int64_t furthestStep() const;
    // "Step 3 of 5, Always on": the screen reader's name of the step area.
    std::string stepLabel() const;
    // The one way the step changes: forward buttons, Back and the practice door. Never lowers
    // the furthest step. Leaving the practice step takes down a practice door still up.
    void advance(Step target);

    struct Footer {
        enum class Forward { none, next, ask, done };
        std::optional<Step> back;  // where Back leads; none: no Back
        Forward forward = Forward::none;
        std::string forwardTitle;
        std::optional<Step> forwardTarget;  // for `next`
    };
    Footer footer() const;
    // The footer's Back: clears the notice, then goes back.
    void back();
    // The footer's forward button (also Return): moves on, asks the next permission, or Done.
    void pressForward();
    void quit();

    // The step's title block.
    using Title = StepHeading;
    Title title(Step step) const;

    // ---- Sky and colour scheme ----
    // Light when the hour's horizon is brighter than the threshold and the drawn sky is shown;
    // dark otherwise (no sky renderer, or the setting `AppSettings::heroSky` false).
    static Theme::Appearance colorScheme(double hour, bool skyDrawn);
    Theme::Appearance colorScheme(bool skyRenderer) const;
    bool heroSkyEnabled() const;
    // The flow's progress (the step × 0.25), and the Done and hand-over amounts, 0…1.
    double progress() const { return rawValue(step_) * 0.25; }
    double settle() const { return settle_; }
    double wane() const { return wane_; }
    bool committed() const { return committed_; }
    // How the sky moves to a new progress, settle or wane: over a duration on a curve, or at
    // once. The wane runs as long as the hand-over to Home waits.
    struct SkyMotion {
        enum class Curve {
            backOut,    // overshoots a little and comes back
            cubicInOut  // 4t³ up to half way, mirrored after it
        };
        TimeInterval duration = 0;
        Curve curve = Curve::cubicInOut;
        bool instant = false;
        bool operator==(const SkyMotion&) const = default;
    };
    SkyMotion progressMotion() const { return {0.9, SkyMotion::Curve::backOut, reduceMotion()}; }
    SkyMotion settleMotion() const { return {0.6, SkyMotion::Curve::cubicInOut, reduceMotion()}; }
    SkyMotion waneMotion() const {
        return {reduceMotion() ? kFinishDelayReduced : kFinishDelay, SkyMotion::Curve::cubicInOut,
                false};
    }
    // The moon's phase in the onboarding sky: it grows from 0.18 to 0.96 with the progress and
    // wanes to nothing with `wane`.
    static double moonPhase(double progress, double wane);

    // ---- The layers step ----
    struct LayerPanel {
        std::string icon;
        std::string name;
        std::string line;
    };
    std::vector<LayerPanel> layerPanels() const;

    // ---- The steps with presenters of their own ----
    AlwaysOnChoice& alwaysOn() { return *alwaysOn_; }
    const AlwaysOnChoice& alwaysOn() const { return *alwaysOn_; }
    Practice& practice() { return *practice_; }
    const Practice& practice() const { return *practice_; }
    Permissions& permissions() { return *permissions_; }
    const Permissions& permissions() const { return *permissions_; }

    // ---- Fixed words ----
    struct Texts {
        std::string quit, back, continueTitle, doneTitle;
        std::string audioNote;
    };
    const Texts& texts() const { return texts_; }

  private:
    void notify() const { changed_.emit(Change::state); }
    void setStep(Step step);
    void pressDone();
    void startHandover();

    Environment env_;
    Texts texts_;
    Step step_ = Step::open;
    Signal<Change> changed_;
    // Held by pointer, so that a change in one of them recompiles only what uses it.
    std::unique_ptr<Permissions> permissions_;
    std::unique_ptr<Practice> practice_;
    std::unique_ptr<AlwaysOnChoice> alwaysOn_;
    bool committed_ = false;
    double wane_ = 0;
    double settle_ = 0;
    TaskHandle handover_;
    TaskHandle schemeTimer_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex::onboarding
