// The ladder inside the engine: verdicts in virtual time raise a door, and Leave, Continue and
// a wrong call settle the ladder, the policy, the events and the rows through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>

#include "lumivex/engine/ladder/EngineLadder.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/SimulatedDesktop.h"
#include "support/ScriptedEngineClassifier.h"

namespace lumivex {
namespace {

constexpr double kStart = 1'800'000'000;

class EngineLadderTest : public ::testing::Test {
  protected:
    EngineLadderTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(1000));
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, systemLog, localizer});
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        intent->setAmbient("Social Media", true);
        desktop.addApplication(77, "com.apple.Safari", "Safari");
        desktop.bringToFront(77);
        Engine::Components components;
        components.ladder = EngineLadder::factory();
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
            .components = components,
            .browserScripting = desktop.browsers.get(),
            .workQueues = &queues,
        });
    }
    ~EngineLadderTest() override {
        engine.reset();
        intent.reset();
        store.reset();
        UuidSource::setShared(nullptr);
    }

    // One confident Social Media verdict for the front window, read now.
    void verdict(const std::string& domain = "x.com") {
        engine->record(LadderVerdict{.label = "Social Media",
                                     .conf = 0.9,
                                     .source = VerdictSource::url,
                                     .confirmed = true,
                                     .app = "Safari",
                                     .domain = domain,
                                     .bundleIdentifier = std::string("com.apple.Safari"),
                                     .receivedAt = loop.now()});
    }
    int count(BetaEventKind kind) const {
        return static_cast<int>(std::count_if(store->events().begin(), store->events().end(),
                                              [&](const BetaEvent& e) { return e.kind == kind; }));
    }
    std::optional<BetaEventOutcome> lastResolution() const {
        for (auto it = store->events().rbegin(); it != store->events().rend(); ++it) {
            if (it->kind == BetaEventKind::doorResolved) return it->outcome;
        }
        return std::nullopt;
    }
    const InterventionContext* choice() const {
        return engine->published().interventionPhase.get().choice();
    }
    std::size_t latchRows() const {
        return store->scopedStates(StoredScopedState::Kind::doorLatch).size();
    }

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
};

TEST_F(EngineLadderTest, AVerdictStreamRaisesOneDoorAndLeaveSettlesIt) {
    for (int i = 0; i < 5; ++i) {
        verdict();
        loop.advance(2);
    }
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->target.rawValue, "Social Media");
    EXPECT_EQ(count(BetaEventKind::doorRaisedOnFirstContact), 1);
    EXPECT_EQ(latchRows(), 1u);

    engine->handleIntervention(InterventionAction::leave(std::nullopt, loop.now()));
    loop.runUntilIdle();
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::leftTarget);
    EXPECT_EQ(latchRows(), 0u);
    EXPECT_TRUE(engine->published().holdStatus.get());
    EXPECT_EQ(store->scopedStates(StoredScopedState::Kind::leaveMemory).size(), 1u);
}

TEST_F(EngineLadderTest, ContinueSettlesTheDoorAndStartsTheGrant) {
    verdict();
    ASSERT_NE(choice(), nullptr);
    engine->handleIntervention(
        InterventionAction::continueIntentionally("reply to a friend", loop.now(), 600));
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::continuedIntentionally);
    EXPECT_EQ(latchRows(), 0u);
    // Samples during the grant raise nothing.
    loop.advance(2);
    verdict();
    EXPECT_EQ(choice(), nullptr);
}

TEST_F(EngineLadderTest, WrongCallExemptsTheSiteButNotAnotherOfTheSameCategory) {
    verdict("x.com");
    ASSERT_NE(choice(), nullptr);
    engine->handleIntervention(InterventionAction::wrongCall(loop.now()));
    EXPECT_EQ(lastResolution(), BetaEventOutcome::wrongCall);
    EXPECT_EQ(store->scopedStates(StoredScopedState::Kind::doorExemption).size(), 1u);
    engine->handleIntervention(InterventionAction::recoveryFinished());

    loop.advance(InterventionPolicy::kWrongCallSuppression + 60);
    verdict("x.com");
    EXPECT_EQ(choice(), nullptr);
    loop.advance(120);
    verdict("instagram.example");
    ASSERT_NE(choice(), nullptr);
}

TEST_F(EngineLadderTest, AnAbandonedDoorIsDischargedByTheTick) {
    verdict();
    ASSERT_NE(choice(), nullptr);
    loop.advance(60);
    engine->ladder().advanceAmbientLadder(loop.now());  // stale: closed, discharge armed
    loop.advance(600);
    engine->ladder().advanceAmbientLadder(loop.now());
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(lastResolution(), BetaEventOutcome::leftTarget);
    EXPECT_EQ(latchRows(), 0u);
}

}  // namespace
}  // namespace lumivex
