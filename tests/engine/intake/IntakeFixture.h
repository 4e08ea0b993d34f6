#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/core/DoorEvidence.h"
#include "lumivex/engine/intake/SamplingTickRoutine.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "support/ScriptedEngineClassifier.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {

inline constexpr double kStart = 1'800'000'000;

inline constexpr std::int32_t kFirefoxPid = 10;
inline constexpr std::int32_t kChromiumPid = 11;
inline constexpr std::int32_t kBravePid = 12;
inline constexpr std::int32_t kEditorPid = 42;
inline constexpr std::int32_t kGamePid = 43;
inline constexpr std::int32_t kNotesPid = 44;

// A text of `n` characters.
inline std::string textOf(std::size_t n, char c = 'a') {
    return std::string(n, c);
}

inline NativeResult verdict(std::string label, double conf, bool confirmed = true) {
    NativeResult r;
    r.label = std::move(label);
    r.conf = conf;
    r.confirmed = confirmed;
    return r;
}

// The intake and the tick on their own: the engine's state as plain values, the engine's
// operations as recorders (the policy is stepped for real), a scripted desktop, classifier,
// Accessibility readouts and captured texts, and the manual loop.
class IntakeTest : public ::testing::Test {
  protected:
    using Readout = AccessibilityReader::Readout;

    IntakeTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(1000));
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, systemLog, localizer});
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);

        desktop.addApplication(kFirefoxPid, "firefox-esr", "Firefox ESR");
        desktop.addApplication(kChromiumPid, "chromium", "Chromium");
        desktop.addApplication(kBravePid, "brave-browser", "Brave Browser");
        desktop.addApplication(kEditorPid, "com.example.editor", "Editor");
        desktop.addApplication(kGamePid, "com.example.game", "Game");
        desktop.workspace->setBundleInfoValue("/Applications/Game.app", "LSApplicationCategoryType",
                                              Json("public.app-category.games"));
        desktop.addApplication(kNotesPid, "com.example.notes", "Notes");
        desktop.bringToFront(kEditorPid);
        desktop.accessibility->setTrusted(true);

        published.confidenceFloor.set(0.45);
        published.interval.set(2.0);
        setCapabilities({{CapabilityID::accessibilityObservation, CapabilityAvailability::ready()},
                         {CapabilityID::screenObservation, CapabilityAvailability::ready()},
                         {CapabilityID::nativeClassifier, CapabilityAvailability::ready()}});
        rebuild();
    }
    ~IntakeTest() override {
        routine.reset();
        intent.reset();
        store.reset();
        UuidSource::setShared(nullptr);
    }

    // Replaces the snapshot as a handed-in one does (no generation change).
    void setCapabilities(std::map<CapabilityID, CapabilityAvailability> states) {
        CapabilitySnapshot snapshot;
        snapshot.states = std::move(states);
        lifecycle = ObservationLifecycle::observing(snapshot);
        published.activeCapabilities.set(std::move(snapshot));
    }
    void setCapability(CapabilityID id, CapabilityAvailability state) {
        auto states = published.activeCapabilities.get().states;
        states.insert_or_assign(id, std::move(state));
        setCapabilities(std::move(states));
    }

    IntakeEnvironment environment() {
        Detector::Services detector = Detector::Services::make(loop, queues, desktop.workspace,
                                                               desktop.capture, desktop.recognizer);
        detector.observationLogSink = [this](const std::string& line) {
            observationLog.push_back(line);
        };
        return IntakeEnvironment{
            .published = published,
            .outputs = {published.screenLocked,
                        {published.lastLabel, published.lastConfidence, published.lastSource,
                         published.lastApp}},
            .observation = observation,
            .policy = policy,
            .lifecycle = lifecycle,
            .intent = *intent,
            .classifier = classifier,
            .loop = loop,
            .workspace = *desktop.workspace,
            .accessibility = *desktop.accessibility,
            .diagnostics = diagnostics,
            .detector = detector,
            .readAccessibility =
                [this](std::int32_t pid, IntakeEnvironment::ReadoutDone done) {
                    axReads.push_back(pid);
                    std::optional<Readout> readout;
                    if (auto it = readouts.find(pid); it != readouts.end()) readout = it->second;
                    loop.post([done = std::move(done), readout] { done(readout); });
                },
            .focusedWindowText =
                [this](std::optional<Detector::BrowserWindowHint> hint,
                       Detector::TextCompletion done) {
                    captureHints.push_back(hint);
                    captureTimes.push_back(loop.now());
                    done(capturedText);
                },
            .screenCapturePreflight = [this] { return preflight; },
            .clock = [this] { return loop.now(); },
            .frontmostProcessID = [this]() -> std::optional<std::int32_t> {
                const auto front = desktop.workspace->frontmostApplication();
                if (!front) return std::nullopt;
                return front->pid;
            },
            .handleIntervention =
                [this](const InterventionAction& action) {
                    actions.push_back(action);
                    policy.handle(action);
                },
            // As the engine's record does first: the verdict ends any screen read in flight.
            .record =
                [this](const LadderVerdict& v) {
                    verdicts.push_back(v);
                    doorEvidence.reset();
                    observation.screenReadInFlightUntil.reset();
                },
            // The ladder's door evidence stands in the fixture's field.
            .forgetDoorEvidence = [this] { doorEvidence.reset(); },
            .updateCapabilities =
                [this](const CapabilitySnapshot& snapshot) {
                    capabilityUpdates.push_back(snapshot);
                    if (const auto* held = lifecycle.snapshot()) {
                        const bool changed = *held != snapshot;
                        lifecycle = ObservationLifecycle::observing(snapshot);
                        if (changed) observation.generation.advance();
                    }
                    published.activeCapabilities.setIfChanged(snapshot);
                },
            .handleFrontmostApplicationChange =
                [this](std::optional<std::int32_t> pid, Date at) {
                    frontChanges.push_back({pid, at});
                    observation.generation.advance();
                },
            .samplingPermitted = [this] { return permitted; },
            .setConfidenceFloor = [this](double floor) { published.confidenceFloor.set(floor); },
            .gatingModeID = [this]() -> std::optional<std::string> {
                return gatingMode ? gatingMode : intent->activeModeID();
            },
        };
    }

    // Makes the tick and its intake again over the current scripts.
    void rebuild() {
        TickEnvironment tickEnv{
            .store = *store,
            .noteTickCadence =
                [this](Date at) {
                    tickLog.push_back("cadence");
                    (void)at;
                },
            .syncSamplingActivity =
                [this] {
                    tickLog.push_back("activity");
                    return activityHeld;
                },
            .advanceFocusCycleIfNeeded = [this](Date) { tickLog.push_back("focus"); },
            .advanceAmbientLadder = [this](Date) { tickLog.push_back("ladder"); },
            .ambientCheck =
                [this](const AmbientSample& sample) {
                    ambientSamples.push_back(sample);
                    return std::string();
                },
        };
        routine = std::make_unique<SamplingTickRoutine>(environment(), std::move(tickEnv));
    }

    ObservationIntake& intake() { return routine->intake(); }
    void tick() { routine->tick(); }
    void settle() { loop.runUntilIdle(); }
    void front(std::int32_t pid) { desktop.bringToFront(pid); }
    std::uint64_t generation() const { return observation.generation.current; }

    // Opens the policy's outcome watch on `target` (as a Leave would).
    void openOutcomeWindow(const InterventionTarget& target) {
        policy.outcomeTracker.start(target, loop.now());
    }

    template <class Case>
    std::vector<const Case*> actionsOf() const {
        std::vector<const Case*> found;
        for (const auto& a : actions) {
            if (const auto* c = std::get_if<Case>(&a.value)) found.push_back(c);
        }
        return found;
    }
    std::vector<std::string> diagnosticLines() const { return diagnostics.lines(); }

    ManualLoop loop{Date::fromUnix(kStart)};
    TestMemoryFileSystem fs;
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    SimulatedDesktop desktop{loop};
    LoopWorkQueues queues{loop};
    ScriptedEngineClassifier classifier{loop};
    EnginePublished published;
    // What the dispatcher, the lifecycle and the ladder own in the engine.
    InterventionPolicy policy;
    ObservationLifecycle lifecycle;
    std::optional<DoorEvidence> doorEvidence;
    ObservationState observation;
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;

    // Scripts.
    std::map<std::int32_t, std::optional<Readout>> readouts;
    std::optional<std::string> capturedText;
    bool preflight = true;
    bool permitted = true;
    bool activityHeld = false;
    // The mode that guards now when not the active one (a Focus's rest mode).
    std::optional<std::string> gatingMode;

    // What happened.
    std::vector<std::int32_t> axReads;
    std::vector<std::optional<Detector::BrowserWindowHint>> captureHints;
    std::vector<Date> captureTimes;
    std::vector<LadderVerdict> verdicts;
    std::vector<InterventionAction> actions;
    std::vector<CapabilitySnapshot> capabilityUpdates;
    std::vector<std::pair<std::optional<std::int32_t>, Date>> frontChanges;
    std::vector<std::string> tickLog;
    std::vector<AmbientSample> ambientSamples;
    std::vector<std::string> observationLog;

    std::unique_ptr<SamplingTickRoutine> routine;
};

}  // namespace lumivex::testing
