#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/model/Intent.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/Accessibility.h"
#include "lumivex/platform/Calendar.h"
#include "lumivex/platform/Lifetime.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/MainLoop.h"
#include "lumivex/platform/Signal.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/platform/Workspace.h"
#include "lumivex/present/Change.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/onboarding/LetItSee.h"
#include "lumivex/present/onboarding/OnboardingStep.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::onboarding {

// A running application that may be added as an exact Always on app rule.
struct OnboardingAppChoice {
    std::string bundleIdentifier;
    std::string displayLabel;
    bool operator==(const OnboardingAppChoice&) const = default;
};

// The first run: five steps over the sky, from the app's card to the permissions, and the
// hand-over to Home. Holds every decision the onboarding widgets draw: which step shows and how
// far the person has come, the footers, the colour scheme and the sky's values, the Always on
// choice with its feedback, the practice door, and the permission rows with the step's exit.
// Category and rule changes go straight to `Intent`; only the furthest step is stored here.
// Main loop only.
class OnboardingModel {
  public:
    static constexpr std::string_view kStepKey = "beta.onboardingStep";
    static constexpr std::string_view kHeroSkyKey = "beta.heroSky";
    static constexpr std::string_view kSampleDomain = "example.com";
    // From Done: the sky starts to wane after this long, and Home takes over this much later.
    static constexpr TimeInterval kWaneDelay = 0.9;
    static constexpr TimeInterval kFinishDelay = 2.0;
    static constexpr TimeInterval kFinishDelayReduced = 0.35;
    // The colour scheme follows the sky's hour at this granularity.
    static constexpr TimeInterval kSchemeInterval = 60;
    // How much later each permission row lights up than the one above it.
    static constexpr TimeInterval kRowGrantStagger = 0.24;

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
    struct Title {
        std::string icon;  // a symbol name; empty for none
        std::string title;
        std::string detail;
    };
    Title title(Step step) const;

    // ---- Sky and colour scheme ----
    // Light when the hour's horizon is brighter than the threshold and the drawn sky is shown;
    // dark otherwise (no sky renderer, or "beta.heroSky" false).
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

    // ---- The Always on step ----
    struct Chip {
        std::string category;  // the stored name
        std::string title;     // localised
        std::string icon;
        bool on = false;
        std::string accessibilityValue;  // "Notice" or "Off"
        // While its turn-off waits: "Turns off at 10:30 AM. It stays on until then."
        std::optional<std::string> pendingLine;
        bool operator==(const Chip&) const = default;
    };
    std::vector<Chip> chips() const;
    void tapChip(std::string_view category);
    // Cancels a category's pending turn-off.
    void keepOn(std::string_view category);
    std::string alwaysOnLine() const;
    int exactRuleCount() const;
    // "Optional" or "2 added".
    std::string disclosureCount() const;
    bool showsPrecisionControls() const { return showsPrecisionControls_; }
    void setShowsPrecisionControls(bool shown);

    const std::vector<OnboardingAppChoice>& runningApps() const { return runningApps_; }
    // The running apps that have no Always on app rule yet.
    std::vector<OnboardingAppChoice> availableRunningApps() const;
    void refreshRunningApps();
    void addRunningApp(const OnboardingAppChoice& choice);
    // Under the app menu while it offers nothing; none while it offers something.
    std::optional<std::string> appsEmptyNote() const;

    struct RuleRow {
        std::string key;    // the bundle identifier or the domain
        std::string label;  // the app's name or the domain, shown as plain text
        std::string removeLabel;
        bool operator==(const RuleRow&) const = default;
    };
    std::vector<RuleRow> appRows() const;
    std::vector<RuleRow> siteRows() const;
    void removeApp(std::string_view bundleIdentifier);
    void removeDomain(std::string_view domain);

    const std::string& domainInput() const { return domainInput_; }
    void setDomainInput(std::string text);
    bool canAddDomain() const;
    // Also run by Return in the site field, whatever it holds.
    void addDomain();
    const std::optional<std::string>& targetFeedback() const { return targetFeedback_; }

    // ---- The practice step ----
    bool practiceRunning() const { return practiceRunning_; }
    bool practiceDone() const { return practiceDone_; }
    struct PracticeButton {
        std::string title;
        bool prime = true;  // the filled style; the quiet link after an answer
        bool enabled = true;
    };
    PracticeButton practiceButton() const;
    // Shows the practice door; nothing while one is up.
    void runPractice();
    // The step went away with a practice door up: takes it down without an answer.
    void withdrawPractice();

    // ---- The permissions step ----
    LetItSee currentLetItSee() const;
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    bool accessibilityAsked() const { return accessibilityAsked_; }
    bool screenRecordingAsked() const { return screenRecordingAsked_; }
    // Whether the row offers its settings button when it is off: only once nothing is left to ask.
    bool rowOpensSettings() const;
    static TimeInterval grantDelay(std::size_t rowIndex) { return kRowGrantStagger * rowIndex; }
    const std::optional<std::string>& startError() const { return startError_; }
    // The step showed, or the application came to the front again: reads trust and re-probes
    // screen capture.
    void permissionsShown();
    void refreshAccessibilityTrust();
    void openSettings(LetItSeePermission permission);

    // ---- Fixed words ----
    struct Texts {
        std::string quit, back, continueTitle, doneTitle;
        std::string alwaysOnChipHint, disclosureLabel, appsHeading, appsLine, remove, appMenu,
            appMenuHint, refresh, sitesHeading, sitesLine, siteFieldLabel, add, noSites, keepItOn,
            changeLater, changeLaterHelp;
        std::string audioNote;
    };
    const Texts& texts() const { return texts_; }

  private:
    void notify() const { changed_.emit(Change::state); }
    void setStep(Step step);
    void pressDone();
    void ask(LetItSeePermission permission);
    void answerPractice(DoorPresenter::PracticeAnswer answer);
    void startHandover();
    std::string pendingLine(Date due) const;

    Environment env_;
    Texts texts_;
    Step step_ = Step::open;
    bool practiceRunning_ = false;
    bool practiceDone_ = false;
    bool didRecordRehearsalOutcome_ = false;
    std::string domainInput_;
    std::optional<std::string> targetFeedback_;
    std::vector<OnboardingAppChoice> runningApps_;
    bool showsPrecisionControls_ = false;
    std::optional<std::string> startError_;
    bool screenRecordingAsked_ = false;
    bool accessibilityTrusted_ = false;
    bool accessibilityAsked_ = false;
    bool committed_ = false;
    double wane_ = 0;
    double settle_ = 0;
    TaskHandle handover_;
    TaskHandle schemeTimer_;
    Signal<Change> changed_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex::onboarding
