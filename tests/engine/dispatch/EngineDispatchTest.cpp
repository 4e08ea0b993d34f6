// The dispatcher inside the engine: chosen when the engine is given the desktop's scripting and
// queues, resumed at launch by the engine's restore, and left alone by a history deletion.
#include <gtest/gtest.h>

#include "lumivex/engine/dispatch/EngineDispatch.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/SimulatedDesktop.h"
#include "support/ScriptedEngineClassifier.h"

namespace lumivex {
namespace {

constexpr double kStart = 1'800'000'000;
const InterventionTarget kSocial{"Social Media"};

class EngineDispatchTest : public ::testing::Test {
  protected:
    EngineDispatchTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(1000));
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, systemLog, localizer});
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        desktop.addApplication(77, "com.example.chat", "Chat");
        desktop.bringToFront(77);
    }
    ~EngineDispatchTest() override {
        engine.reset();
        intent.reset();
        store.reset();
        UuidSource::setShared(nullptr);
    }

    // The engine as the app makes it: with the desktop's scripting and queues, and no
    // dispatcher of its own choosing.
    Engine& launch(Engine::Components components = {}) {
        engine.reset();
        engine = std::make_unique<Engine>(Engine::Environment{
            .store = *store,
            .intent = *intent,
            .clock = {},
            .loop = loop,
            .workspace = *desktop.workspace,
            .accessibility = *desktop.accessibility,
            .processActivity = activity,
            .diagnostics = diagnostics,
            .localizer = localizer,
            .classifier = std::make_shared<ScriptedEngineClassifier>(loop),
            .components = std::move(components),
            .browserScripting = desktop.browsers.get(),
            .workQueues = &queues,
        });
        engine->setOnInterventionEffects([this](const std::vector<InterventionEffect>& effects) {
            callbacks.push_back(effects);
        });
        return *engine;
    }

    // The same engine with the full dispatcher made through its factory and kept at hand, so
    // that a test can ask it about the deadlines it keeps.
    Engine& launchKeepingTheDispatcher() {
        Engine::Components components;
        components.dispatcher = [this](EngineContext& c, DispatchOutputs out) {
            auto made = std::make_unique<EngineDispatch>(
                c, out, EngineDispatch::Services{*desktop.browsers, queues});
            kept = made.get();
            return std::unique_ptr<InterventionDispatcher>(std::move(made));
        };
        return launch(std::move(components));
    }

    std::vector<BetaEventKind> kinds() const {
        std::vector<BetaEventKind> out;
        for (const auto& e : store->events()) out.push_back(e.kind);
        return out;
    }
    bool hidden(std::int32_t pid) const {
        for (const auto& a : desktop.workspace->runningApplications()) {
            if (a.pid == pid) return a.hidden;
        }
        return false;
    }
    Date at(double seconds) const { return Date::fromUnix(kStart + seconds); }
    const EnginePublished& published() const { return engine->published(); }

    ManualLoop loop{Date::fromUnix(kStart)};
    MemoryFileSystem fs;
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    SimulatedDesktop desktop{loop};
    LoopWorkQueues queues{loop};
    RecordingProcessActivity activity;
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<Engine> engine;
    EngineDispatch* kept = nullptr;
    std::vector<std::vector<InterventionEffect>> callbacks;
};

TEST_F(EngineDispatchTest, ALeaveFromTheEngineIsWrittenHeldAndCarriedOut) {
    launch();
    engine->handleIntervention(InterventionAction::sustainedMatch(
        kSocial, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::notch));
    // Without the window the door was escalated on, Leave only logs.
    engine->handleIntervention(InterventionAction::leave(std::nullopt, loop.now()));
    loop.runUntilIdle();

    EXPECT_EQ(kinds(), (std::vector<BetaEventKind>{
                           BetaEventKind::interventionPresented, BetaEventKind::leftTarget,
                           BetaEventKind::holdStarted, BetaEventKind::outcomeWindowStarted}));
    EXPECT_EQ(store->scopedStates(StoredScopedState::Kind::leaveHold).size(), 1u);
    EXPECT_EQ(published().holdStatus.get(), (HoldStatus{kSocial, at(900)}));
    EXPECT_EQ(diagnostics.lines().back(),
              "leave: no live application for Social Media \xE2\x80\x94 held nil");
    EXPECT_EQ(callbacks.size(), 2u);

    // The hold ends at its deadline through the engine's scheduler.
    loop.advance(900);
    EXPECT_FALSE(published().holdStatus.get());
    const auto written = kinds();
    EXPECT_NE(std::find(written.begin(), written.end(), BetaEventKind::holdEnded), written.end());
}

TEST_F(EngineDispatchTest, LeaveHidesTheEscalatedApplication) {
    EngineDispatch* dispatch = nullptr;
    EngineContext* context = nullptr;
    Engine::Components components;
    components.dispatcher = [&](EngineContext& c, DispatchOutputs out) {
        context = &c;
        auto made = std::make_unique<EngineDispatch>(
            c, out, EngineDispatch::Services{*desktop.browsers, queues});
        dispatch = made.get();
        return std::unique_ptr<InterventionDispatcher>(std::move(made));
    };
    engine = std::make_unique<Engine>(Engine::Environment{
        .store = *store,
        .intent = *intent,
        .clock = {},
        .loop = loop,
        .workspace = *desktop.workspace,
        .accessibility = *desktop.accessibility,
        .processActivity = activity,
        .diagnostics = diagnostics,
        .localizer = localizer,
        .classifier = std::make_shared<ScriptedEngineClassifier>(loop),
        .components = std::move(components),
    });
    ASSERT_TRUE(dispatch && context);
    DoorEvidence escalated;
    escalated.target = kSocial;
    escalated.identity = {77, std::string("com.example.chat"), "Chat", std::nullopt};
    escalated.capturedAt = loop.now();
    dispatch->setInterruptionApplication(escalated);

    engine->handleIntervention(InterventionAction::sustainedMatch(
        kSocial, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    engine->handleIntervention(InterventionAction::leave(std::nullopt, loop.now()));
    loop.runUntilIdle();

    EXPECT_TRUE(hidden(77));
    EXPECT_EQ(diagnostics.lines().back(), "leave com.example.chat: app hidden");
    EXPECT_EQ(dispatch->leave().lastLeaveBundle(), std::optional<std::string>("com.example.chat"));

    // The menu bar's early end of a grant.
    engine->handleIntervention(InterventionAction::sustainedMatch(
        InterventionTarget("News & Media"), loop.now(), InterventionRunMode::live,
        DadiReason::firstContact(), InterventionPresentationSurface::door));
    engine->handleIntervention(
        InterventionAction::continueIntentionally("a quick look", loop.now(), 600));
    ASSERT_TRUE(published().intentionalUseStatus.get());
    EXPECT_EQ(dispatch->endIntentionalUse().size(), 1u);
    EXPECT_FALSE(published().intentionalUseStatus.get());
}

TEST_F(EngineDispatchTest, RelaunchPublishesAndArmsTheLiveGrantAndHold) {
    launch();
    engine->handleIntervention(InterventionAction::leave(kSocial, loop.now()));  // hold to 900
    loop.advance(100);
    const InterventionTarget news("News & Media");
    engine->handleIntervention(InterventionAction::sustainedMatch(
        news, loop.now(), InterventionRunMode::live, DadiReason::firstContact(),
        InterventionPresentationSurface::door));
    engine->handleIntervention(
        InterventionAction::continueIntentionally("a quick look", loop.now(), 600));  // to 700

    engine.reset();
    loop.advance(300);  // the app was closed meanwhile
    launchKeepingTheDispatcher();

    EXPECT_EQ(published().intentionalUseStatus.get(), (IntentionalUseStatus{news, at(700)}));
    EXPECT_EQ(published().holdStatus.get(), (HoldStatus{kSocial, at(900)}));
    EXPECT_EQ(kept->dispatcher().intentionalUseDeadlineGeneration(), 1u);
    EXPECT_EQ(kept->dispatcher().scheduledHoldExpiry(), at(900));

    loop.advance(299);
    EXPECT_TRUE(published().intentionalUseStatus.get());
    loop.advance(1);
    EXPECT_FALSE(published().intentionalUseStatus.get());
    EXPECT_EQ(kinds().back(), BetaEventKind::intentionalUseSessionExpired);
    loop.advance(200);
    EXPECT_FALSE(published().holdStatus.get());
    EXPECT_TRUE(store->scopedStates(StoredScopedState::Kind::leaveHold).empty());
}

TEST_F(EngineDispatchTest, HistoryDeletionCancelsTheDeadlinesWithoutWriting) {
    launchKeepingTheDispatcher();
    engine->handleIntervention(InterventionAction::leave(kSocial, loop.now()));
    ASSERT_TRUE(published().holdStatus.get());
    store->deleteInterventionHistory();

    EXPECT_FALSE(published().holdStatus.get());
    EXPECT_FALSE(kept->dispatcher().holdDeadline());
    EXPECT_TRUE(store->events().empty());
    loop.advance(1000);
    EXPECT_TRUE(store->events().empty());
}

}  // namespace
}  // namespace lumivex
