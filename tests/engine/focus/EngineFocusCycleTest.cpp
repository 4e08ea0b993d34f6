#include <gtest/gtest.h>

#include "lumivex/history/BetaEventStore.h"
#include "support/EngineHarness.h"

namespace lumivex {
namespace {

// The focus cycle inside the assembled engine: the lifecycle's pause, resume and stop reach it,
// and its events go to the event store.
class EngineFocusCycleTest : public ::testing::Test {
  protected:
    Engine& engine() { return h.engine(); }
    FocusCycleRunner& runner() { return h.assembly->focusCycle(); }
    const FocusCycleState& cycle() { return *h.published().focusCycle.get(); }

    static constexpr FocusStructure kStructure{25, 5, 4, false};

    testing::EngineHarness h;
    ManualLoop& loop = h.world.loop;
};

TEST_F(EngineFocusCycleTest, ATenMinutePauseShiftsTheBlock) {
    engine().start();
    engine().beginObservation();
    const Date t = loop.now();
    runner().beginFocusCycle(kStructure, t);
    runner().noteFocusGuardEnd(t + 6900);
    loop.advance(60);
    engine().pause(std::nullopt);
    loop.advance(600);
    engine().resume();
    EXPECT_EQ(cycle(),
              (FocusCycleState{kStructure, 1, FocusIntervalKind::work(t + 2100), t + 600}));
    EXPECT_EQ(runner().focusGuardEndsAt(), t + 6900);
    EXPECT_EQ(runner().focusStartedAt(), t);
}

TEST_F(EngineFocusCycleTest, EventsGoToTheStoreAndStopClearsTheStoredCycle) {
    engine().start();
    engine().beginObservation();
    const Date t = loop.now();
    runner().beginFocusCycle(kStructure, t);
    loop.advance(1500);
    runner().advanceFocusCycleIfNeeded(loop.now());
    ASSERT_TRUE(cycle().kind.isBoundary());
    const auto& last = h.world.store->events().back();
    EXPECT_EQ(last.kind, BetaEventKind::focusBoundaryReached);
    EXPECT_EQ(last.source, BetaEventSource::system);
    EXPECT_EQ(last.outcome, BetaEventOutcome::afterWork);
    EXPECT_TRUE(h.world.defaults().contains("beta.focusCycle.v1"));

    // A relaunch finds the waiting Focus.
    h.relaunch();
    EXPECT_EQ(runner().persistedWaitingFocus(), (WaitingFocus{t, std::nullopt, kStructure}));
    runner().beginFocusCycle(kStructure, t);
    EXPECT_TRUE(cycle().kind.isBoundary());

    engine().stop();
    EXPECT_EQ(h.published().focusCycle.get(), std::nullopt);
    EXPECT_FALSE(h.world.defaults().contains("beta.focusCycle.v1"));
    EXPECT_EQ(runner().focusStartedAt(), std::nullopt);
}

}  // namespace
}  // namespace lumivex
