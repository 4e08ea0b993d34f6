#include <gtest/gtest.h>

#include <memory>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/focus/EngineFocusCycle.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/ProcessActivity.h"
#include "lumivex/platform/SimulatedAccessibility.h"
#include "lumivex/platform/SimulatedWorkspace.h"
#include "support/ScriptedEngineClassifier.h"

namespace lumivex {
namespace {

// The focus cycle inside an engine: the lifecycle's pause, resume and stop reach it, and its
// events go to the event store.
class EngineFocusCycleTest : public ::testing::Test {
  protected:
    EngineFocusCycleTest() {
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, systemLog, localizer});
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        launch();
    }
    ~EngineFocusCycleTest() override {
        engine.reset();
        intent.reset();
        store.reset();
    }

    Engine& launch() {
        engine.reset();
        Engine::Components components;
        components.focus = [this](EngineContext& context, FocusOutputs outputs) {
            auto made = std::make_unique<EngineFocusCycle>(context, outputs);
            focus = made.get();
            return std::unique_ptr<FocusCycleHooks>(std::move(made));
        };
        engine = std::make_unique<Engine>(Engine::Environment{.store = *store,
                                                              .intent = *intent,
                                                              .clock = {},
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
    FocusCycleRunner& runner() { return focus->runner(); }
    const FocusCycleState& cycle() { return *engine->published().focusCycle.get(); }

    static constexpr FocusStructure kStructure{25, 5, 4, false};

    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    MemoryFileSystem fs;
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
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<Engine> engine;
    EngineFocusCycle* focus = nullptr;
};

TEST_F(EngineFocusCycleTest, ATenMinutePauseShiftsTheBlock) {
    engine->start();
    engine->beginObservation();
    const Date t = loop.now();
    runner().beginFocusCycle(kStructure, t);
    runner().noteFocusGuardEnd(t + 6900);
    loop.advance(60);
    engine->pause(std::nullopt);
    loop.advance(600);
    engine->resume();
    EXPECT_EQ(cycle(),
              (FocusCycleState{kStructure, 1, FocusIntervalKind::work(t + 2100), t + 600}));
    EXPECT_EQ(runner().focusGuardEndsAt(), t + 6900);
    EXPECT_EQ(runner().focusStartedAt(), t);
}

TEST_F(EngineFocusCycleTest, EventsGoToTheStoreAndStopClearsTheStoredCycle) {
    engine->start();
    engine->beginObservation();
    const Date t = loop.now();
    runner().beginFocusCycle(kStructure, t);
    loop.advance(1500);
    runner().advanceFocusCycleIfNeeded(loop.now());
    ASSERT_TRUE(cycle().kind.isBoundary());
    const auto& last = store->events().back();
    EXPECT_EQ(last.kind, BetaEventKind::focusBoundaryReached);
    EXPECT_EQ(last.source, BetaEventSource::system);
    EXPECT_EQ(last.outcome, BetaEventOutcome::afterWork);
    EXPECT_TRUE(defaults.contains("beta.focusCycle.v1"));

    // A relaunch finds the waiting Focus.
    launch();
    EXPECT_EQ(runner().persistedWaitingFocus(), (WaitingFocus{t, std::nullopt, kStructure}));
    runner().beginFocusCycle(kStructure, t);
    EXPECT_TRUE(cycle().kind.isBoundary());

    engine->stop();
    EXPECT_EQ(engine->published().focusCycle.get(), std::nullopt);
    EXPECT_FALSE(defaults.contains("beta.focusCycle.v1"));
    EXPECT_EQ(runner().focusStartedAt(), std::nullopt);
}

}  // namespace
}  // namespace lumivex
