#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "support/DirectInterventionDispatcher.h"
#include "support/ScriptedEngineClassifier.h"
#include "support/StandInComponents.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {

// 2027-01-15T08:00:00Z
inline constexpr double kStart = 1'800'000'000;

// Steps the policy as the engine's stand-in does and remembers every call, so that tests can
// see what the core asked of the dispatcher.
class RecordingDispatcher final : public DirectInterventionDispatcher {
  public:
    RecordingDispatcher(EngineContext& context, DispatchOutputs outputs)
        : DirectInterventionDispatcher(outputs), context(context) {}

    std::vector<InterventionEffect> handleIntervention(const InterventionAction& action) override {
        actions.push_back(action);
        return DirectInterventionDispatcher::handleIntervention(action);
    }
    void persistEffects(const std::vector<InterventionEffect>& effects,
                        std::uint64_t generation) override {
        persisted.push_back({effects, generation});
    }
    void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>& s) override {
        pendingOutcomeSyncs.push_back(s);
    }
    void syncIntentionalUse(const std::optional<IntentionalUseSession>& s) override {
        intentionalUseSyncs.push_back(s);
    }
    void syncLeaveHolds(const InterventionPolicy::TargetDates& holds) override {
        holdSyncs.push_back(holds);
    }
    void syncIntentionalUseDeadline() override { calls.push_back("syncIntentionalUseDeadline"); }
    void syncHoldDeadline() override { calls.push_back("syncHoldDeadline"); }
    void applyMacEffects(const std::vector<InterventionEffect>& effects) override {
        macEffects.push_back(effects);
    }

    // What the dispatcher owns, for tests that arrange what an earlier step left.
    State& fields() { return state(); }

    // The kinds of the actions handed on, by the name of their case.
    template <class Case>
    int count() const {
        int n = 0;
        for (const auto& a : actions) n += a.as<Case>() != nullptr;
        return n;
    }

    struct Persisted {
        std::vector<InterventionEffect> effects;
        std::uint64_t generation;
    };

    EngineContext& context;
    std::vector<InterventionAction> actions;
    std::vector<Persisted> persisted;
    std::vector<std::optional<OutcomeTracker::Snapshot>> pendingOutcomeSyncs;
    std::vector<std::optional<IntentionalUseSession>> intentionalUseSyncs;
    std::vector<InterventionPolicy::TargetDates> holdSyncs;
    std::vector<std::vector<InterventionEffect>> macEffects;
    std::vector<std::string> calls;
};

// An engine over an in-memory history and defaults, a scripted desktop and classifier, and the
// manual loop, whose clock is also the engine's clock unless a test moves `engineTime`.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(1000));
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, systemLog, localizer});
        // Always on starts with nothing to guard; tests arm it when they need it.
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        RunningApplication editor;
        editor.pid = 42;
        editor.bundleIdentifier = "com.example.editor";
        editor.localizedName = "Editor";
        workspace.addApplication(editor);
        workspace.setFrontmost(42);
        accessibility.setTrusted(true);
    }
    ~EngineTest() override {
        engine.reset();
        intent.reset();
        store.reset();
        UuidSource::setShared(nullptr);
    }

    Engine& launch() {
        engine.reset();
        dispatcher = nullptr;
        ladder = nullptr;
        Engine::Components components = standInComponents();
        components.dispatcher = [this](EngineContext& c, DispatchOutputs out) {
            auto made = std::make_unique<RecordingDispatcher>(c, out);
            dispatcher = made.get();
            return made;
        };
        components.ladder = [this](EngineContext& c, VerdictOutputs out) {
            auto made = std::make_unique<InertLadderHooks>(c, out);
            ladder = made.get();
            return made;
        };
        components.focus = [this](EngineContext& c, FocusOutputs out) {
            focusCycleOutput = &out.focusCycle;
            return std::make_unique<BasicFocusCycleHooks>(c, out);
        };
        engine = std::make_unique<Engine>(
            Engine::Environment{.store = *store,
                                .intent = *intent,
                                .clock = [this] { return engineTime.value_or(loop.now()); },
                                .loop = loop,
                                .workspace = workspace,
                                .accessibility = accessibility,
                                .processActivity = activity,
                                .diagnostics = diagnostics,
                                .localizer = localizer,
                                .classifier = classifier,
                                .components = std::move(components)});
        return *engine;
    }
    Engine& e() { return engine ? *engine : launch(); }

    // The policy as its owner, the dispatcher, holds it; the stand-in ladder's memory.
    const InterventionPolicy& policy() { return e().dispatcher().policy(); }
    LadderMemory& ladderMemory() { return e(), ladder->memory(); }
    ObservationState& observation() { return dispatcher->context.observation; }
    const EnginePublished& published() { return e().published(); }
    AppState state() { return published().state.get(); }
    ObservationLifecycle::Kind lifecycle() { return e().observationLifecycle().kind(); }
    std::uint64_t generation() { return e().observation().generation.current; }
    void armAlwaysOn() { intent->setAmbient("Adult", true); }

    // Runs what falls due over `seconds` of time.
    void advance(double seconds) { loop.advance(seconds); }
    std::vector<std::string> diagnosticLines() const { return diagnostics.lines(); }
    std::vector<std::string> lateTickLines() const {
        std::vector<std::string> late;
        for (const auto& l : diagnostics.lines()) {
            if (l.starts_with("tick late:")) late.push_back(l);
        }
        return late;
    }
    int diagnosticCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : diagnostics.lines()) n += l == line;
        return n;
    }

    ManualLoop loop{Date::fromUnix(kStart)};
    TestMemoryFileSystem fs;
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    SimulatedWorkspace workspace;
    SimulatedAccessibility accessibility;
    RecordingProcessActivity activity;
    std::shared_ptr<ScriptedEngineClassifier> classifier =
        std::make_shared<ScriptedEngineClassifier>(loop);
    std::optional<Date> engineTime;
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<Engine> engine;
    RecordingDispatcher* dispatcher = nullptr;
    InertLadderHooks* ladder = nullptr;
    // The published cycle as the focus cycle part writes it, for tests that arrange a cycle.
    Published<std::optional<FocusCycleState>>* focusCycleOutput = nullptr;
};

}  // namespace lumivex::testing
