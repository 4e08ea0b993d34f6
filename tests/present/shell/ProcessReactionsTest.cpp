#include "lumivex/present/shell/ProcessReactions.h"

#include <gtest/gtest.h>

#include "lumivex/platform/loop/ManualLoop.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

FocusCycleState cycleAt(Date start) {
    FocusCycleState s;
    s.round = 1;
    s.kind = FocusIntervalKind::work(start + 1500);
    s.intervalStartedAt = start;
    return s;
}

class ProcessReactionsTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    void start(std::optional<FocusCycleState> initial = std::nullopt) {
        engine.focusCycle.set(std::move(initial));
        reactions.start(
            {.engine = engine,
             .guardLifecycle = lifecycle,
             .noteGuardEnd = [this](std::optional<Date> end) { noted.push_back(end); }},
            [this](const auto& was, const auto& now) { cycles.emplace_back(was, now); },
            [this] { ++chip; });
    }

    EnginePublished engine;
    WorkGuardLifecycle lifecycle{loop};
    ProcessReactions reactions{loop};
    std::vector<std::pair<std::optional<FocusCycleState>, std::optional<FocusCycleState>>> cycles;
    std::vector<std::optional<Date>> noted;
    int chip = 0;
};

TEST_F(ProcessReactionsTest, TheCycleAtTheStartIsToldOnceOnALaterTurnAndNothingElse) {
    const auto cycle = cycleAt(loop.now());
    start(cycle);
    EXPECT_TRUE(cycles.empty());  // never inside the change
    loop.runUntilIdle();
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].first, cycle);
    EXPECT_EQ(cycles[0].second, cycle);
    EXPECT_EQ(chip, 0);
    EXPECT_TRUE(noted.empty());
}

TEST_F(ProcessReactionsTest, EveryCyclePublicationIsToldWithTheOneBefore) {
    start();
    loop.runUntilIdle();
    const auto a = cycleAt(loop.now());
    engine.focusCycle.set(a);
    engine.focusCycle.set(a);  // equal, still told
    engine.focusCycle.set(std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(cycles.size(), 4u);
    EXPECT_EQ(cycles[1].first, std::nullopt);
    EXPECT_EQ(cycles[1].second, a);
    EXPECT_EQ(cycles[2].first, a);
    EXPECT_EQ(cycles[2].second, a);
    EXPECT_EQ(cycles[3].first, a);
    EXPECT_EQ(cycles[3].second, std::nullopt);
}

TEST_F(ProcessReactionsTest, TheGuardEndIsPassedToTheEngineOnlyWhenItChanges) {
    start();
    const Date end = loop.now() + 600;
    lifecycle.scheduleEnd({WorkGuardContext::withoutCommitment(loop.now(), end)}, [] {});
    loop.runUntilIdle();
    EXPECT_EQ(noted, (std::vector<std::optional<Date>>{end}));
    EXPECT_EQ(chip, 1);
    lifecycle.rescheduleEnd(end);  // the same end again
    loop.runUntilIdle();
    EXPECT_EQ(noted.size(), 1u);
    lifecycle.cancel();  // cleared: told as none
    loop.runUntilIdle();
    EXPECT_EQ(noted, (std::vector<std::optional<Date>>{end, std::nullopt}));
    EXPECT_EQ(chip, 2);
}

TEST_F(ProcessReactionsTest, StateAndDraftChangesSignalTheChipAndRepeatsDoNot) {
    start();
    loop.runUntilIdle();
    engine.state.set(AppState::watching);
    engine.state.set(AppState::paused);
    loop.runUntilIdle();
    engine.state.set(AppState::paused);  // equal to the one before
    engine.state.set(AppState::watching);
    loop.runUntilIdle();
    EXPECT_EQ(chip, 3);
    engine.boundaryDraft.set({{FocusBoundaryOffer::Kind::rest, 7}});
    engine.boundaryDraft.set({{FocusBoundaryOffer::Kind::rest, 7}});
    loop.runUntilIdle();
    EXPECT_EQ(chip, 4);
}

TEST_F(ProcessReactionsTest, ASecondStartChangesNothing) {
    start();
    int otherChip = 0;
    reactions.start(
        {.engine = engine, .guardLifecycle = lifecycle, .noteGuardEnd = {}},
        [](const auto&, const auto&) { FAIL(); }, [&] { ++otherChip; });
    engine.state.set(AppState::watching);
    loop.runUntilIdle();
    EXPECT_EQ(cycles.size(), 1u);
    EXPECT_EQ(chip, 1);
    EXPECT_EQ(otherChip, 0);
}

}  // namespace
}  // namespace lumivex
