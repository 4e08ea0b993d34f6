#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "lumivex/engine/focus/FocusCycleRunner.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {
namespace {

using Edge = FocusBoundaryEdge;
using Kind = FocusIntervalKind;
using Outcome = BetaEventOutcome;

struct Recorded {
    BetaEventKind kind;
    BetaEventSource source;
    std::optional<BetaEventOutcome> outcome;
    bool operator==(const Recorded&) const = default;
};

// The runner on its own, over a manual loop's clock, in-memory defaults and an event list.
class FocusCycleRunnerTest : public ::testing::Test {
  protected:
    FocusCycleRunnerTest() { launch(); }

    // A new runner over the same stored settings, as after a relaunch.
    FocusCycleRunner& launch() {
        focusCycle = std::make_unique<Published<std::optional<FocusCycleState>>>();
        boundaryDraft = std::make_unique<Published<FocusCycleRunner::BoundaryDraft>>();
        runner = std::make_unique<FocusCycleRunner>(FocusCycleRunner::Dependencies{
            [this] { return loop.now(); },
            settings,
            intent,
            [this](BetaEventKind kind, BetaEventSource source,
                   std::optional<BetaEventOutcome> outcome) {
                events.push_back({kind, source, outcome});
            },
            *focusCycle,
            *boundaryDraft,
        });
        return *runner;
    }

    const FocusCycleState& cycle() const { return *focusCycle->get(); }
    Json storedCycle() const {
        const auto data = settings.data(PersistedFocusCycle::kKey);
        return data ? json::parse(*data).value_or(nullptr) : Json(nullptr);
    }
    // Starts 25/5/4/0 now and runs to the edge after block 1, waited `waited` seconds there.
    void waitAfterFirstBlock(TimeInterval waited) {
        runner->beginFocusCycle(kStructure, loop.now());
        loop.advance(1500);
        runner->advanceFocusCycleIfNeeded(loop.now());
        loop.advance(waited);
        events.clear();
    }
    void waitAfterFirstRest(TimeInterval waited) {
        waitAfterFirstBlock(0);
        runner->answerBoundary(FocusBoundaryChoice::rest(5));
        loop.advance(300);
        runner->advanceFocusCycleIfNeeded(loop.now());
        loop.advance(waited);
        events.clear();
    }

    static constexpr FocusStructure kStructure{25, 5, 4, false};

    ManualLoop loop;
    MemoryDefaults settings;
    MemoryDefaults intentDefaults;
    CatalogLocalizer localizer;
    Intent intent{intentDefaults, loop.clock(), localizer};
    std::vector<Recorded> events;
    std::unique_ptr<Published<std::optional<FocusCycleState>>> focusCycle;
    std::unique_ptr<Published<FocusCycleRunner::BoundaryDraft>> boundaryDraft;
    std::unique_ptr<FocusCycleRunner> runner;
};

TEST_F(FocusCycleRunnerTest, StartsBlockOneAndStoresItUnderTheFocusStart) {
    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::work(t + 1500), t}));
    EXPECT_EQ(runner->focusStartedAt(), t);
    const Json stored = storedCycle();
    EXPECT_EQ(stored["focusStartedAt"], t.referenceSeconds());
    EXPECT_FALSE(stored.contains("guardEndsAt"));
    EXPECT_EQ(stored["cycle"]["structure"], "25/5/4/0");
    EXPECT_EQ(stored["cycle"]["kind"]["work"]["endsAt"], (t + 1500).referenceSeconds());
}

TEST_F(FocusCycleRunnerTest, OneStretchHasNoCycleAndStoresNothing) {
    runner->beginFocusCycle(kStructure, loop.now());
    runner->noteFocusGuardEnd(loop.now() + 5400);
    runner->beginFocusCycle(FocusStructure{90, 10, 4, true}, loop.now());
    EXPECT_EQ(focusCycle->get(), std::nullopt);
    EXPECT_EQ(runner->focusStartedAt(), std::nullopt);
    EXPECT_EQ(runner->focusGuardEndsAt(), loop.now() + 5400);  // the Focus's end is not touched
    EXPECT_FALSE(settings.contains(PersistedFocusCycle::kKey));
    EXPECT_EQ(runner->gatingModeID(), "work");
}

TEST_F(FocusCycleRunnerTest, ReachesTheEdgeAtTheBlocksEndCountedFromThePlannedEnd) {
    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    runner->advanceFocusCycleIfNeeded(t + 1499);
    EXPECT_TRUE(cycle().kind.isWork());
    EXPECT_TRUE(events.empty());

    runner->advanceFocusCycleIfNeeded(t + 1500);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::boundary(Edge::afterWork), t + 1500}));
    EXPECT_EQ(events, (std::vector<Recorded>{{BetaEventKind::focusBoundaryReached,
                                              BetaEventSource::system, Outcome::afterWork}}));
    EXPECT_EQ(storedCycle()["cycle"]["kind"], (Json{{"boundary", {{"_0", "afterWork"}}}}));

    // A late tick waits from the planned end, and at the edge nothing more happens.
    runner->advanceFocusCycleIfNeeded(t + 4000);
    EXPECT_EQ(cycle().intervalStartedAt, t + 1500);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(FocusCycleRunnerTest, TheLastBlockLeadsNowhere) {
    const Date t = loop.now();
    runner->beginFocusCycle(FocusStructure{25, 5, 1, false}, t);
    runner->advanceFocusCycleIfNeeded(t + 9000);
    EXPECT_EQ(cycle().kind, Kind::work(t + 1500));
    EXPECT_TRUE(events.empty());

    // Round 4 of 4, restored as stored.
    const PersistedFocusCycle stored{t, std::nullopt,
                                     FocusCycleState{kStructure, 4, Kind::work(t + 100), t}};
    settings.setData(PersistedFocusCycle::kKey, json::dump(stored.toJson()));
    launch().beginFocusCycle(kStructure, t);
    runner->advanceFocusCycleIfNeeded(t + 200);
    EXPECT_EQ(cycle(), stored.cycle);
    EXPECT_TRUE(events.empty());
}

TEST_F(FocusCycleRunnerTest, AnswersAfterAWorkBlock) {
    using C = FocusBoundaryChoice;
    const struct {
        FocusBoundaryChoice choice;
        std::optional<TimeInterval> delta;
        Outcome outcome;
        std::optional<Kind> kindAfter;  // relative to the answer's time: filled below
        TimeInterval length;
        std::int64_t round;
    } cases[] = {
        {C::rest(5), 60, Outcome::chosenRest, Kind::rest(Date()), 300, 1},
        {C::rest(8), 240, Outcome::chosenRestRetimed, Kind::rest(Date()), 480, 1},
        {C::nextBlock(25), -240, Outcome::chosenNextBlock, Kind::work(Date()), 1500, 2},
        {C::nextBlock(30), 60, Outcome::chosenNextBlockRetimed, Kind::work(Date()), 1800, 2},
        // Minutes typed as 0 or less count as one minute: the interval never ends in the past.
        {C::rest(0), -180, Outcome::chosenRestRetimed, Kind::rest(Date()), 60, 1},
        {C::nextBlock(-10), -1680, Outcome::chosenNextBlockRetimed, Kind::work(Date()), 60, 2},
    };
    for (const auto& c : cases) {
        launch();
        settings.remove(PersistedFocusCycle::kKey);
        waitAfterFirstBlock(60);
        boundaryDraft->set({{FocusBoundaryOffer::Kind::rest, 12}});
        const Date now = loop.now();
        EXPECT_EQ(runner->answerBoundary(c.choice), c.delta);
        const bool work = c.kindAfter->isWork();
        EXPECT_EQ(
            cycle(),
            (FocusCycleState{kStructure, c.round,
                             work ? Kind::work(now + c.length) : Kind::rest(now + c.length), now}));
        EXPECT_TRUE(boundaryDraft->get().empty());
        EXPECT_EQ(
            events,
            (std::vector<Recorded>{
                {BetaEventKind::focusBoundaryAnswered, BetaEventSource::userAction, c.outcome},
                {work ? BetaEventKind::focusWorkResumed : BetaEventKind::focusRestStarted,
                 BetaEventSource::userAction, Outcome::presented}}));
    }
}

TEST_F(FocusCycleRunnerTest, TheDraftIsWrittenOnlyForARunningCycleAndLastsUntilTheIntervalChanges) {
    const FocusCycleRunner::BoundaryDraft draft{{FocusBoundaryOffer::Kind::rest, 12}};
    runner->setBoundaryDraft(draft);
    EXPECT_TRUE(boundaryDraft->get().empty());  // no Focus, nothing to choose for

    waitAfterFirstBlock(30);
    runner->setBoundaryDraft(draft);
    EXPECT_EQ(boundaryDraft->get(), draft);
    loop.advance(60);
    runner->advanceFocusCycleIfNeeded(loop.now());  // still waiting at the same edge
    EXPECT_EQ(boundaryDraft->get(), draft);
    runner->skipRest();  // not a rest: nothing changes
    EXPECT_EQ(boundaryDraft->get(), draft);
    runner->answerBoundary(FocusBoundaryChoice::nextBlock(25));
    EXPECT_TRUE(boundaryDraft->get().empty());
}

TEST_F(FocusCycleRunnerTest, AnswersAfterARest) {
    waitAfterFirstRest(30);
    const Date now = loop.now();
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::rest(5)), std::nullopt);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::nextBlock(30)), 330);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 2, Kind::work(now + 1800), now}));
    EXPECT_EQ(events.front().outcome, Outcome::chosenNextBlockRetimed);

    launch();
    settings.remove(PersistedFocusCycle::kKey);
    waitAfterFirstRest(30);
    const Date later = loop.now();
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::moreRest()), 330);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::rest(later + 300), later}));
    EXPECT_EQ(events, (std::vector<Recorded>{{BetaEventKind::focusBoundaryAnswered,
                                              BetaEventSource::userAction, Outcome::chosenMoreRest},
                                             {BetaEventKind::focusRestStarted,
                                              BetaEventSource::userAction, Outcome::presented}}));
}

TEST_F(FocusCycleRunnerTest, ChoicesThatDoNotFitAndEndingAtTheEdge) {
    waitAfterFirstBlock(10);
    const FocusCycleState waiting = cycle();
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::moreRest()), std::nullopt);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::endFocus()), std::nullopt);
    EXPECT_EQ(events, (std::vector<Recorded>{{BetaEventKind::focusBoundaryAnswered,
                                              BetaEventSource::userAction, Outcome::ended}}));
    EXPECT_EQ(cycle(), waiting);

    // Outside an edge every answer is ignored.
    events.clear();
    runner->answerBoundary(FocusBoundaryChoice::rest(5));
    runner->beginFocusCycle(kStructure, loop.now() + 1);
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::nextBlock(25)), std::nullopt);
    runner->clearFocusCycle();
    EXPECT_EQ(runner->answerBoundary(FocusBoundaryChoice::endFocus()), std::nullopt);
    EXPECT_EQ(events.size(), 2u);  // only the rest taken at the edge above, answered and started
}

TEST_F(FocusCycleRunnerTest, EarlyActionsOnlyInTheirIntervals) {
    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    runner->skipRest();  // in a work block: nothing
    EXPECT_EQ(cycle().kind, Kind::work(t + 1500));

    loop.advance(600);
    runner->restNow();
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::rest(t + 900), t + 600}));
    EXPECT_EQ(events.back(), (Recorded{BetaEventKind::focusRestStarted, BetaEventSource::userAction,
                                       Outcome::presented}));
    runner->restNow();  // already resting
    runner->extendCurrentWorkInterval(300);
    EXPECT_EQ(cycle().kind, Kind::rest(t + 900));

    loop.advance(60);
    runner->skipRest();
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 2, Kind::work(t + 2160), t + 660}));
    EXPECT_EQ(events.back().kind, BetaEventKind::focusWorkResumed);

    const auto eventsBefore = events.size();
    boundaryDraft->set({{FocusBoundaryOffer::Kind::nextBlock, 40}});
    runner->extendCurrentWorkInterval(300);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 2, Kind::work(t + 2460), t + 660}));
    EXPECT_TRUE(boundaryDraft->get().empty());
    EXPECT_EQ(events.size(), eventsBefore);  // extending records nothing
    EXPECT_EQ(storedCycle()["cycle"]["kind"]["work"]["endsAt"], (t + 2460).referenceSeconds());
    runner->extendCurrentWorkInterval(std::nan(""));
    EXPECT_EQ(cycle().kind, Kind::work(t + 2460));

    // No rest in the last block, and nothing at an edge.
    const PersistedFocusCycle last{t, std::nullopt,
                                   FocusCycleState{kStructure, 4, Kind::work(t + 9000), t}};
    settings.setData(PersistedFocusCycle::kKey, json::dump(last.toJson()));
    launch().beginFocusCycle(kStructure, t);
    runner->restNow();
    EXPECT_EQ(cycle(), last.cycle);
    runner->advanceFocusCycleIfNeeded(t);
    waitAfterFirstBlock(0);
    const FocusCycleState edge = cycle();
    runner->extendCurrentWorkInterval(300);
    runner->skipRest();
    runner->restNow();
    EXPECT_EQ(cycle(), edge);
    EXPECT_TRUE(events.empty());
}

TEST_F(FocusCycleRunnerTest, APauseShiftsTheCycleButNotTheFocusEnd) {
    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    runner->noteFocusGuardEnd(t + 6900);
    runner->shiftFocusCycle(600);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::work(t + 2100), t + 600}));
    EXPECT_EQ(runner->focusGuardEndsAt(), t + 6900);
    runner->shiftFocusCycle(0);
    runner->shiftFocusCycle(-5);
    EXPECT_EQ(cycle().kind, Kind::work(t + 2100));

    // At an edge only the wait's start moves, and the drafts stay.
    runner->advanceFocusCycleIfNeeded(t + 2100);
    boundaryDraft->set({{FocusBoundaryOffer::Kind::rest, 9}});
    runner->shiftFocusCycle(120);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::boundary(Edge::afterWork), t + 2220}));
    EXPECT_EQ(boundaryDraft->get().size(), 1u);
}

TEST_F(FocusCycleRunnerTest, TheFocusEndIsStoredOnlyWhenItChanges) {
    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    runner->noteFocusGuardEnd(t + 6900);
    EXPECT_EQ(storedCycle()["guardEndsAt"], (t + 6900).referenceSeconds());
    settings.setData(PersistedFocusCycle::kKey, "sentinel");
    runner->noteFocusGuardEnd(t + 6900);
    EXPECT_EQ(settings.data(PersistedFocusCycle::kKey), "sentinel");
    runner->noteFocusGuardEnd(std::nullopt);
    EXPECT_FALSE(storedCycle().contains("guardEndsAt"));
}

TEST_F(FocusCycleRunnerTest, ARelaunchRestoresTheCycleOfTheSameStart) {
    const Date t = loop.now();
    waitAfterFirstBlock(45);
    runner->noteFocusGuardEnd(t + 6960);
    const FocusCycleState waiting = cycle();

    FocusCycleRunner& second = launch();
    EXPECT_EQ(second.persistedWaitingFocus(), (WaitingFocus{t, t + 6960, kStructure}));
    second.beginFocusCycle(kStructure, t);
    EXPECT_EQ(cycle(), waiting);
    EXPECT_EQ(runner->focusGuardEndsAt(), t + 6960);

    // Another start is another Focus: a new block 1 replaces the stored cycle.
    FocusCycleRunner& third = launch();
    third.beginFocusCycle(kStructure, t + 7000);
    EXPECT_EQ(cycle(), (FocusCycleState{kStructure, 1, Kind::work(t + 8500), t + 7000}));
    EXPECT_EQ(storedCycle()["focusStartedAt"], (t + 7000).referenceSeconds());
    EXPECT_EQ(third.persistedWaitingFocus(), std::nullopt);  // in a work block
}

// Stored dates go through seconds since 2001 and must come back equal.
TEST_F(FocusCycleRunnerTest, AStartWithAFractionOfASecondStillFindsItsCycle) {
    const Date t = Date::fromUnix(1'800'000'123.456789);
    runner->beginFocusCycle(kStructure, t);
    runner->restNow();
    const FocusCycleState resting = cycle();
    launch().beginFocusCycle(kStructure, t);
    EXPECT_EQ(cycle(), resting);
}

TEST_F(FocusCycleRunnerTest, AnUnreadableStoredCycleIsKeptAsideAndReplaced) {
    settings.setData(PersistedFocusCycle::kKey, R"({"focusStartedAt": 1, "cycle": {"round": 2}})");
    EXPECT_EQ(runner->persistedWaitingFocus(), std::nullopt);
    EXPECT_TRUE(settings.contains(PersistedFocusCycle::kKey));  // reading removes nothing

    const Date t = loop.now();
    runner->beginFocusCycle(kStructure, t);
    EXPECT_EQ(cycle().round, 1);
    EXPECT_EQ(storedCycle()["focusStartedAt"], t.referenceSeconds());
    EXPECT_EQ(settings.data("beta.focusCycle.v1.backup"),
              R"({"focusStartedAt": 1, "cycle": {"round": 2}})");
}

TEST_F(FocusCycleRunnerTest, StoredFormReadsNullAndAbsentEndsAlike) {
    const Date t = Date::fromReference(800'000'000);
    const Json cycleJson =
        FocusCycleState{kStructure, 2, Kind::boundary(Edge::afterWork), t + 3000}.toJson();
    for (const bool explicitNull : {true, false}) {
        Json stored{{"focusStartedAt", t.referenceSeconds()}, {"cycle", cycleJson}};
        if (explicitNull) stored["guardEndsAt"] = nullptr;
        settings.setData(PersistedFocusCycle::kKey, json::dump(stored));
        EXPECT_EQ(runner->persistedWaitingFocus(), (WaitingFocus{t, std::nullopt, kStructure}));
    }
    settings.setData(PersistedFocusCycle::kKey,
                     json::dump(Json{{"focusStartedAt", t.referenceSeconds()},
                                     {"guardEndsAt", "soon"},
                                     {"cycle", cycleJson}}));
    EXPECT_EQ(runner->persistedWaitingFocus(), std::nullopt);
}

TEST_F(FocusCycleRunnerTest, ClearingRemovesTheStoredCycle) {
    runner->beginFocusCycle(kStructure, loop.now());
    runner->clearFocusCycle();
    EXPECT_EQ(focusCycle->get(), std::nullopt);
    EXPECT_EQ(runner->focusStartedAt(), std::nullopt);
    EXPECT_FALSE(settings.contains(PersistedFocusCycle::kKey));
}

TEST_F(FocusCycleRunnerTest, GatingModeDuringWorkRestAndWaits) {
    EXPECT_EQ(runner->gatingModeID(), "work");  // no cycle
    runner->beginFocusCycle(kStructure, loop.now());
    EXPECT_EQ(runner->gatingModeID(), "work");
    runner->restNow();
    EXPECT_EQ(runner->gatingModeID(), std::nullopt);  // no rest mode: nothing guards
    intent.setRestModeID("surf", "work");
    EXPECT_EQ(runner->gatingModeID(), "surf");
    loop.advance(300);
    runner->advanceFocusCycleIfNeeded(loop.now());
    ASSERT_TRUE(cycle().kind.isBoundary());
    EXPECT_EQ(runner->gatingModeID(), "surf");
}

}  // namespace
}  // namespace lumivex
