#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/engine/core/EngineClassifier.h"
#include "lumivex/engine/core/EnginePublished.h"
#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/core/ObservationState.h"
#include "lumivex/engine/core/PartOutputs.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/StoredScopedState.h"
#include "lumivex/observation/DetectorServices.h"
#include "lumivex/observation/ObservationLifecycle.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

class BetaEventStore;

class Intent;

struct EngineContext;
class FocusCycleHooks;
class InterventionDispatcher;
class SamplingTick;

// The guard's long-lived engine: made once through `EngineAssembly` (which gives it its real
// parts) after the event store and `Intent`, kept for the life of the process, used only on the
// main loop. The core here owns construction, the settings, the published state, the shared
// observation state and the lifecycle (start, stop, pause, resume, lock, sleep, activation); the
// ladder, the dispatcher, the focus cycle and the sampling tick are components it makes through
// the factories it is given, each owning its state and restoring its own rows at launch.
class Engine {
  public:
    // Makes a part over the engine's context, with references to the published values it writes.
    template <class T>
    using Factory =
        std::function<std::unique_ptr<T>(EngineContext&, typename PartOutputsOf<T>::type)>;

    // The parts, each required: the assembly gives the real ones.
    struct Components {
        Factory<InterventionDispatcher> dispatcher;
        Factory<LadderHooks> ladder;
        Factory<FocusCycleHooks> focus;
        Factory<SamplingTick> tick;
    };

    struct Environment {
        BetaEventStore& store;  // also gives the user defaults the settings live in
        Intent& intent;
        // The engine's notion of now for scheduling, restore and policy actions.
        std::function<Date()> clock;
        MainLoop& loop;  // timers, posts and the wall clock
        Workspace& workspace;
        Accessibility& accessibility;
        ProcessActivity& processActivity;
        DiagnosticsLog& diagnostics;
        const Localizer& localizer;
        std::shared_ptr<EngineClassifier> classifier;
        // The workspace's frontmost application when empty.
        std::function<std::optional<std::int32_t>()> frontmostProcessID = {};
        // A one-shot task on the loop when empty.
        IntentionalUseScheduler intentionalUseScheduler = {};
        // When given, its observation log lines go to the diagnostics log.
        Detector::Services* detector = nullptr;
        Components components = {};
    };

    using EffectsHandler = std::function<void(const std::vector<InterventionEffect>&)>;

    // The App Nap stand-in's options: user-initiated work, idle system sleep still allowed.
    static constexpr std::uint64_t kSamplingActivityOptions = 0x00EFFFFF;
    static constexpr std::string_view kSamplingActivityReason =
        "Lumivex is sampling the focused window for a guard the user armed";
    static constexpr TimeInterval kTimerToleranceFraction = 0.2;
    static constexpr TimeInterval kDoorLatchLimit = 1800;

    // Reads the settings, restores what the policy and the ladder knew at the last quit and
    // registers the history-deletion hook. Starts nothing.
    explicit Engine(Environment environment);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Published state and settings ----
    const EnginePublished& published() const { return published_; }
    // The observation generation, the observed process and the screen read in flight.
    const ObservationState& observation() const { return observation_; }
    // Where observation stands: unprepared, prepared, observing, paused or stopped, with the
    // capabilities it holds.
    const ObservationLifecycle& observationLifecycle() const { return observationLifecycle_; }
    // Store the value and write it under its user default. A tick period that is not finite or
    // not above zero is refused; others are kept within the settings' bounds. The running timer
    // keeps its period until it is scheduled again.
    void setInterval(double seconds);
    void setConfidenceFloor(double floor);
    // How long a dismissed notice keeps its target quiet; stored for the next launch. An equal,
    // negative or non-finite value changes and writes nothing.
    void setManualSuppression(TimeInterval seconds);
    TimeInterval manualSuppression() const;
    // The application the open door interrupted, as the ladder found it; none without a door.
    std::optional<TargetIdentity> interruptionIdentity() const;
    // The same, read where the ladder keeps it (valid until the ladder changes); null without one.
    const TargetIdentity* interruptionIdentityInPlace() const;
    // Installed once by the application object; receives the policy's effect lists.
    void setOnInterventionEffects(EffectsHandler handler);
    // What keeps the desktop from being observed (no display, no text recognition), shown as the
    // health while the store has no storage warning, which always comes first; none clears it.
    void setDesktopHealth(std::optional<std::string> warning);

    // ---- Lifecycle ----
    void start();
    void beginObservation(const std::optional<CapabilitySnapshot>& capabilities = std::nullopt);
    // `cause` says who ended the Focus, for its history.
    void stop(GuardEndCause cause = GuardEndCause::person);
    // Pauses until `duration` seconds of wall-clock time have passed, or until `resume()`.
    void pause(std::optional<TimeInterval> duration);
    void resume();
    // Always on has something to guard and the engine is not paused.
    bool ambientArmed() const;
    // A Focus is being watched, or Always on is armed.
    bool samplingPermitted() const;
    void updateCapabilities(const CapabilitySnapshot& snapshot);
    void handleFrontmostApplicationChange(std::optional<std::int32_t> processIdentifier, Date at);
    void handleObservedApplicationTermination(const std::optional<std::string>& bundleIdentifier);
    // "confirmed", "paused" or anything else (a cancel).
    void recordQuitDialogOutcome(std::string_view answer);

    // The history-deletion hook's work, told which row kinds were removed: the ladder forgets the
    // matching memory, the dispatcher the row ids, and the policy is cleared. The event store calls
    // it through the hook the constructor registers.
    void historyDeleted(const std::set<StoredScopedState::Kind>& kinds);

    // ---- The repeating timer ----
    // Replaces the timers by one repeating timer of `interval` seconds (20 % tolerance) that
    // calls `body` while the engine exists, then brings the process activity in line.
    void schedule(TimeInterval interval, std::function<void()> body);
    void cancelTimers();
    bool timerRunning() const { return !timers_.empty(); }
    // Sampling stopped for a lock or display sleep.
    bool samplingSuspended() const { return samplingSuspended_; }
    // The wall-clock time of the last tick.
    const std::optional<Date>& lastTickAt() const { return lastTickAt_; }
    // When the running focus cycle was paused; none unless paused with a cycle.
    const std::optional<Date>& focusCyclePausedAt() const { return focusCyclePausedAt_; }
    // One fire of the timer: the sampling tick component.
    void tickDetect();
    // One tick on the loop's next turn, when the timer runs and no tick has run yet: the first
    // judgement after the start does not wait out the timer's interval.
    void tickFirstSoon();
    // Holds the process activity exactly while a timer runs, sampling is not suspended and
    // sampling is permitted; true when it is held afterwards.
    bool syncSamplingActivity();
    // Notes a tick at the wall-clock time `at`; a gap above twice the interval is logged.
    void noteTickCadence(Date at);

    // ---- Shared operations of the components ----
    std::vector<InterventionEffect> handleIntervention(const InterventionAction& action);
    void suspendAttentionRuns();
    void forgetDoorEvidence();
    // The single entry for a verdict: told to `verdictRecorded` observers, then to the ladder.
    void record(const LadderVerdict& verdict);
    // The Always on decision for one sample: told to `ambientSampleChecked` observers, then to
    // the ladder; returns the ladder's diagnostics line.
    std::string ambientCheck(const AmbientSample& sample);
    // Records an engine event: scope product, no mode, latency or capability.
    void recordEngineEvent(BetaEventKind kind, BetaEventSource source,
                           std::optional<BetaEventOutcome> outcome);

    // ---- Signals for observers outside the engine ----
    // Every verdict handed to the ladder, before the ladder acts on it (a verdict of an older
    // observation generation is told too, and then dropped).
    const Signal<LadderVerdict>& verdictRecorded() const { return verdictRecorded_; }
    // Every Always on sample checked, before the ladder decides on it.
    const Signal<AmbientSample>& ambientSampleChecked() const { return ambientSampleChecked_; }
    // Every event the event store records, after it is recorded.
    const Signal<BetaEvent>& eventRecorded() const;
    // The current observation generation: a verdict carrying another one is dropped.
    std::uint64_t observationGeneration() const { return observation_.generation.current; }
    // Removes the first stored row of `kind` whose scope equals `scope`.
    void removeScopedState(StoredScopedState::Kind kind, const EventScope& scope);
    // The target a stored scope names, or none.
    std::optional<InterventionTarget> target(const EventScope& scope) const;
    // The ladder key of a stored scope.
    std::string targetForKeyScope(const EventScope& scope) const;
    static CoarseCategoryID categoryID(const InterventionTarget& target);

    Date now() const { return clock_(); }
    Date wallNow() const { return loop_.now(); }
    std::optional<std::int32_t> frontmostProcessID() const { return frontmostProcessID_(); }
    BetaEventStore& eventStore() const { return store_; }
    Intent& intent() const { return intent_; }
    UserDefaults& settings() const;
    EngineClassifier& classifier() const { return *classifier_; }
    InterventionDispatcher& dispatcher() const { return *dispatcher_; }
    LadderHooks& ladder() const { return *ladder_; }
    // Appends one line to the diagnostics log.
    void logDiagnostics(std::string_view line) const { diagnostics_.append(line); }

  private:
    void installPowerObservers();
    void screenDidLock();
    void screenDidUnlock();
    void suspendSampling();
    void resumeSampling();
    // Starts the tick timer unless one runs; only while sampling is permitted and not suspended.
    void ensureTimer();
    void restartTimer();
    CapabilitySnapshot firstSnapshot() const;
    CapabilitySnapshot currentSnapshot() const;
    void chooseConfidenceFloor();
    std::uint64_t advanceGeneration();

    BetaEventStore& store_;
    Intent& intent_;
    std::function<Date()> clock_;
    MainLoop& loop_;
    Workspace& workspace_;
    Accessibility& accessibility_;
    ProcessActivity& processActivity_;
    DiagnosticsLog& diagnostics_;
    const Localizer& localizer_;
    std::shared_ptr<EngineClassifier> classifier_;
    std::function<std::optional<std::int32_t>()> frontmostProcessID_;

    EnginePublished published_;
    ObservationState observation_;
    ObservationLifecycle observationLifecycle_;
    // Behind a pointer so that this header does not carry the components' environment.
    std::unique_ptr<EngineContext> context_;

    std::vector<TaskHandle> timers_;
    std::optional<ProcessActivity::Token> samplingActivity_;
    std::optional<Date> lastTickAt_;
    bool powerObserversInstalled_ = false;
    bool samplingSuspended_ = false;
    std::optional<Date> focusCyclePausedAt_;
    TaskHandle pauseEnd_;
    // The state a pause began from, so that resuming returns to it.
    std::optional<AppState> stateBeforePause_;
    std::optional<ObservationLifecycle::Kind> lifecycleBeforePause_;
    std::vector<Subscription> observers_;
    Subscription historyDeletionHook_;
    Subscription healthMirror_;
    std::optional<std::string> desktopHealth_;
    Signal<LadderVerdict> verdictRecorded_;
    Signal<AmbientSample> ambientSampleChecked_;

    std::unique_ptr<InterventionDispatcher> dispatcher_;
    std::unique_ptr<LadderHooks> ladder_;
    std::unique_ptr<FocusCycleHooks> focus_;
    std::unique_ptr<SamplingTick> tick_;

    Lifetime lifetime_;  // last: dies first, so every callback sees the engine gone
};

}  // namespace lumivex
