#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Sound.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/shell/DisplayHandOver.h"
#include "lumivex/present/shell/WorkGuardLifecycle.h"

namespace lumivex {

class BetaEventStore;

class Intent;

// Starting and ending a Focus: the start's checks of targets and access (and its refusals), the
// guard's planned end and its moves (rests skipped or taken, extensions, answers at a block's
// edge, pauses), the hold at a block's edge, and the resume after a relaunch. Part of the
// application object, which makes it over its long-lived objects. Main loop only.
class FocusControl {
  public:
    struct Environment {
        MainLoop& loop;
        const Localizer& localizer;
        EngineAssembly& assembly;
        BetaEventStore& store;
        Intent& intent;
        CommitmentPolicy& policy;
        Accessibility& accessibility;
        Sound& sound;
        // Made on first use by the application object.
        std::function<PermissionCoordinator&()> permissions;
        std::function<WorkGuardLifecycle&()> guardLifecycle;
        std::function<bool()> didOnboard;
        // Brings the main window forward (a quick start with nothing chosen).
        std::function<void()> activateMainWindow;
    };

    static constexpr TimeInterval kPause = 900;
    static constexpr TimeInterval kExtendSeconds = 300;
    // The desktop's sound for the arrival at a block's edge.
    static constexpr std::string_view kBoundarySound = "complete";

    explicit FocusControl(Environment environment);
    ~FocusControl();
    FocusControl(const FocusControl&) = delete;
    FocusControl& operator=(const FocusControl&) = delete;

    bool guardWasRunning() const;
    // The "Focus not started" alert's text.
    const Published<std::optional<std::string>>& startError() const { return startError_; }
    void clearStartError() { startError_.set(std::nullopt); }
    // The notice Home shows after a Focus came back by itself or a silent start was refused.
    const Published<std::optional<std::string>>& autoArmNotice() const { return autoArmNotice_; }
    void dismissAutoArmNotice() {
        resumeNoticeShown_ = false;
        autoArmNotice_.set(std::nullopt);
    }
    std::uint64_t startAttemptGeneration() const { return startAttemptGeneration_; }

    void startGuard(const CommitmentCommand& command, bool silent);
    std::optional<std::string> startBlockedReason() const;
    void quickStartFocus();
    // Ends the running Focus; `cause` is what its history records as the reason.
    void endGuard(GuardEndCause cause = GuardEndCause::person);
    // The Focus menu's pause of a watching engine.
    void pauseFocus();
    void rulesChanged();
    void skipRest();
    void restNow();
    void extendFocus();
    // Answers with the minutes chosen for that kind of offer (setBoundaryDraft), else the
    // offer's own.
    void answerBoundary(const FocusBoundaryOffer& offer);
    void setBoundaryDraft(std::map<FocusBoundaryOffer::Kind, std::int64_t> draft);
    void rescheduleGuardEnd(TimeInterval by);
    CapabilitySnapshot capabilitySnapshot();
    // Something is selected: an exact site or app of the Focus or of Always on, or a guarded
    // category.
    bool hasEffectiveTargets() const;
    bool deterministicCategoryEnabled() const;
    bool classifierCategoryEnabled() const;
    // Resumes a Focus that ran when the app last quit, or the one carried across a start for the
    // display (carryAcrossDisplayReturn).
    void autoArmGuard();
    // The running Focus as a start for the display carries it; none while no Focus runs, but the
    // one this start was itself handed while it has not been taken on yet.
    std::optional<CarriedFocus> carriedFocus() const;
    // Before the preparation of a start for the display: the Focus that ran when the display went.
    // The resume then brings it back as it stood, with or without a typed task, at its block or
    // rest, with its planned end and a pause still running, as if the app had never gone. What
    // ended while the display was away is said on Home.
    void carryAcrossDisplayReturn(CarriedFocus focus) { carried_ = focus; }
    // Whether the running Focus would come back on by itself if the app ended now and started
    // again before its time is up: the rules autoArmGuard resumes by.
    bool resumesAtNextStart() const;
    // Settings' deletion of every Focus text.
    void deleteFocusData();
    // Holds the guard end when the cycle arrives at a block's edge, with its sound once.
    void holdGuardEndAtBoundary(const std::optional<FocusCycleState>& was,
                                const std::optional<FocusCycleState>& now);

  private:
    Engine& engine() { return env_.assembly.engine(); }
    const EnginePublished& published() const { return env_.assembly.published(); }
    void refuse(const std::string& text, bool silent);
    void startGuard(const CommitmentCommand& command, bool silent,
                    const std::optional<CarriedFocus>& carried);
    void finishStart(const CommitmentCommand& command, bool silent, std::uint64_t generation,
                     const std::optional<CarriedFocus>& carried);
    // Starts the carried Focus again; false when it does not check out against what is stored.
    bool resumeCarried(const CarriedFocus& carried);
    // After the carried Focus's start: its pause, and what ended while the display was away.
    void finishCarried(const CarriedFocus& carried);
    bool observable(const CapabilitySnapshot& snapshot) const;
    bool hasExactSiteRule() const;
    bool hasExactAppRule() const;
    bool guarded(std::string_view category) const;
    void unwindUnstartedFocus(const CommitmentCommand& command);
    void recordGuardStart(const CommitmentCommand& command);
    void noteStateForPauseShift(AppState state);
    // What autoArmGuard would resume now: a Focus waiting at a block's edge, the current typed
    // commitment, or nothing.
    enum class Resumable { none, waiting, committed };
    Resumable resumable() const;

    Environment env_;
    Published<std::optional<std::string>> startError_;
    Published<std::optional<std::string>> autoArmNotice_;
    bool resumeNoticeShown_ = false;  // the notice says a Focus came back on
    std::uint64_t startAttemptGeneration_ = 0;
    // When the running Focus was paused, to move its planned end by the time paused.
    std::optional<Date> pausedAt_;
    // The Focus a start for the display carries, until the resume takes it.
    std::optional<CarriedFocus> carried_;
    Subscription stateWatch_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
