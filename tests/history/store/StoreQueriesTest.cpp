#include "StoreFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

const std::string kFileNotCleared =
    "History is cleared in the app but the beta history file could not be cleared. Quit the app "
    "and retry deletion.";

TEST_F(StoreTest, OutcomeAndAnswerCountsReadTheDailyCounts) {
    // Days before the last 30, which the relaunch keeps from user defaults rather than the log.
    const Date today = calendar.addingDays(calendar.startOfDay(now()), -40);
    const Date yesterday = calendar.addingDays(today, -1);
    const auto adult = EventScope::category(CoarseCategoryID::adult);
    storeAggregates({
        {yesterday, BetaEventKind::leftTarget, adult, BetaEventOutcome::leftTarget, 4},
        {yesterday, BetaEventKind::leftTarget, adult, std::nullopt,
         7},  // no outcome: not an answer
        {yesterday, BetaEventKind::ambientHoldAnswered, std::nullopt, BetaEventOutcome::dismissed,
         2},
        {today, BetaEventKind::wrongCallReported, std::nullopt, BetaEventOutcome::ignored, 3},
        {today, BetaEventKind::wrongCallReported, std::nullopt, BetaEventOutcome::wrongCall, 1},
        {today, BetaEventKind::holdEnded, std::nullopt, BetaEventOutcome::continuedIntentionally,
         8},  // other kind
        {calendar.addingDays(today, -2), BetaEventKind::leftTarget, adult,
         BetaEventOutcome::leftTarget, 50},
    });
    open();

    // "Since" late in the evening still counts that whole day.
    const Date lateYesterday = yesterday + 23 * 3600 + 59 * 60;
    EXPECT_EQ(store->answerCounts(lateYesterday), (ReviewAnswerCounts{4, 0, 1, 5}));
    const auto outcomes = store->outcomeCounts(BetaEventStore::kAnswerKinds, lateYesterday);
    EXPECT_EQ(outcomes.size(), 4u);
    EXPECT_FALSE(outcomes.contains(BetaEventOutcome::continuedIntentionally));
    EXPECT_EQ(store->answerCounts(today), (ReviewAnswerCounts{0, 0, 1, 3}));

    EXPECT_EQ(store->aggregateCount(BetaEventKind::leftTarget, lateYesterday), 11);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::leftTarget, today), 0);
}

TEST_F(StoreTest, QueriesOnAnEmptyHistoryAnswerZero) {
    open();
    EXPECT_EQ(store->answerCounts(now()), ReviewAnswerCounts{});
    EXPECT_TRUE(store->outcomeCounts(BetaEventStore::kNoticeKinds, now()).empty());
    EXPECT_EQ(store->aggregateCount(BetaEventKind::guardArmedDay, now()), 0);
}

BetaEvent at(double seconds, BetaEventKind kind, std::optional<EventScope> scope) {
    return BetaEvent(Uuid::random(), Date::fromUnix(kStart + seconds),
                     {.kind = kind, .scope = std::move(scope)});
}

TEST(HoldResummons, KeepOneNoticePerScopePerTenMinutes) {
    const auto adult = EventScope::category(CoarseCategoryID::adult);
    const auto gambling = EventScope::category(CoarseCategoryID::gambling);
    const auto presented = BetaEventKind::ambientHoldPresented;
    const auto answered = BetaEventKind::ambientHoldAnswered;
    struct Case {
        const char* name;
        std::vector<BetaEvent> events;
        std::vector<double> kept;
    };
    const std::vector<Case> cases = {
        {"window from the last kept notice",
         {at(1000, presented, adult), at(0, presented, adult), at(300, presented, adult),
          at(700, presented, adult)},
         {0, 700}},
        {"an answer starts afresh",
         {at(0, presented, adult), at(200, answered, adult), at(300, presented, adult)},
         {0, 200, 300}},
        {"scopes apart", {at(0, presented, adult), at(0, presented, gambling)}, {0, 0}},
        {"no scope is one scope of its own",
         {at(0, presented, std::nullopt), at(100, presented, std::nullopt),
          at(100, presented, adult)},
         {0, 100}},
        {"exactly 600 s later counts",
         {at(0, presented, adult), at(600, presented, adult)},
         {0, 600}},
        {"other kinds untouched",
         {at(0, presented, adult), at(10, BetaEventKind::leftTarget, adult),
          at(20, presented, adult)},
         {0, 10}},
    };
    for (const auto& c : cases) {
        const auto kept = BetaEventStore::withoutHoldResummons(c.events);
        std::vector<double> times;
        for (const auto& e : kept) times.push_back(e.at.unixSeconds() - kStart);
        EXPECT_EQ(times, c.kept) << c.name;
    }
}

TEST(ReviewDayLabel, WeekdayMonthAndDayInTheLocalesOrder) {
    const Date d = *json::parseIso8601("2026-12-13T12:00:00Z");
    EXPECT_EQ(BetaEventStore::reviewDayLabel(d, Calendar("UTC"), "en_US"), "Sunday, Dec 13");
    // Late on the 13th in UTC is already the 14th in Tokyo.
    EXPECT_EQ(BetaEventStore::reviewDayLabel(d + 10 * 3600, Calendar("Asia/Tokyo"), "en_US"),
              "Monday, Dec 14");
    EXPECT_EQ(BetaEventStore::reviewDayLabel(d, Calendar("UTC"), "de_DE"), "Sonntag, 13. Dez.");
}

TEST_F(StoreTest, TheGuardedDayIsRecordedOncePerDay) {
    open();
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded(store->historyGeneration()));
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded(store->historyGeneration()));
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded());
    ASSERT_EQ(store->events().size(), 1u);
    const auto& event = store->events()[0];
    EXPECT_EQ(event.kind, BetaEventKind::guardArmedDay);
    EXPECT_EQ(event.scope, EventScope::product());
    EXPECT_EQ(event.source, BetaEventSource::system);
    EXPECT_FALSE(event.outcome);

    loop.advance(kDay);
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded(store->historyGeneration() + 1));
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded());
    EXPECT_EQ(store->events().size(), 2u);
}

// Once a day is known guarded, later asks that day are answered without the counts; the answer
// must still follow the day's end, a change of the calendar's zone and a change of the counts.
TEST_F(StoreTest, TheKnownGuardedDayEndsWithTheDayTheZoneOrTheCounts) {
    loop.virtualClock().jumpWall(*json::parseIso8601("2027-03-01T12:00:00Z") - now());
    open();
    ASSERT_TRUE(store->recordGuardArmedDayIfNeeded());
    ASSERT_FALSE(store->recordGuardArmedDayIfNeeded());  // now known

    loop.advance(12 * 3600 - 1);  // the last second of the day
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded());
    loop.advance(1);  // midnight: a new day
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded());
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded());

    // 09:00 on the 2nd in Tokyo, whose day began at 15:00 UTC on the 1st: not counted yet.
    calendar.setTimeZone("Asia/Tokyo");
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded());
    EXPECT_FALSE(store->recordGuardArmedDayIfNeeded());

    store->deleteInterventionHistory();  // the counts go: the day is not guarded any more
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded(store->historyGeneration()));
    EXPECT_EQ(store->events().size(), 1u);
}

TEST_F(StoreTest, DeletionClearsEverythingAndTellsTheHooksBeforeTheFileGoes) {
    defaults->setBool("nurture.firstMarkLanded.v1", true);
    defaults->setString("nurture.lastShownMarks.v1", "x");
    defaults->setBool("unrelated", true);
    open();
    record(BetaEventKind::leftTarget);
    StoredScopedState row;
    row.kind = StoredScopedState::Kind::leaveHold;
    store->saveScopedState(row);
    fs.failures().diskFull = true;
    record(BetaEventKind::holdStarted);  // leaves a warning behind
    fs.failures().diskFull = false;
    ASSERT_TRUE(persistenceWarning());

    std::vector<std::string> order;
    auto first = store->addDeletionHook([&](const std::set<StoredScopedState::Kind>& kinds) {
        order.push_back("first");
        if (order.size() > 1) return;
        EXPECT_EQ(kinds.size(), 8u);
        EXPECT_FALSE(defaults->contains(BetaEventStore::kAggregateKey));
        EXPECT_FALSE(defaults->contains(BetaEventStore::kScopedStateKey));
        EXPECT_FALSE(defaults->contains("nurture.firstMarkLanded.v1"));
        EXPECT_TRUE(fs.exists(logPath));
        EXPECT_EQ(store->historyGeneration(), 1u);
    });
    auto second = store->addDeletionHook([&](const auto&) { order.push_back("second"); });
    auto gone = store->addDeletionHook([&](const auto&) { order.push_back("gone"); });
    gone.reset();

    EXPECT_TRUE(store->deleteInterventionHistory());
    EXPECT_EQ(order.size(), 2u);
    EXPECT_TRUE(store->events().empty());
    EXPECT_TRUE(aggregates().empty());
    EXPECT_TRUE(store->scopedStates().empty());
    EXPECT_FALSE(persistenceWarning());
    EXPECT_FALSE(loadWarning());
    EXPECT_FALSE(fs.exists(logPath));
    EXPECT_FALSE(defaults->contains("nurture.lastShownMarks.v1"));
    EXPECT_TRUE(defaults->contains("unrelated"));
    EXPECT_EQ(defaults->object(BetaEventStore::kGenerationKey), Json(std::uint64_t{1}));
    EXPECT_EQ(loop.pendingCount(), 0u);  // retention cancelled

    EXPECT_TRUE(store->deleteInterventionHistory());  // nothing left to remove
    EXPECT_EQ(store->historyGeneration(), 2u);
    EXPECT_EQ(order.size(), 4u);

    // The same day can be recorded as guarded again, into a fresh log.
    EXPECT_TRUE(store->recordGuardArmedDayIfNeeded(2));
    EXPECT_EQ(logLines().size(), 1u);
    open();
    EXPECT_EQ(store->historyGeneration(), 2u);
    EXPECT_EQ(store->events().size(), 1u);
}

TEST_F(StoreTest, TheGenerationWrapsAtTheTopOfItsRange) {
    defaults->set(BetaEventStore::kGenerationKey, Json(UINT64_MAX));
    open();
    EXPECT_EQ(store->historyGeneration(), UINT64_MAX);
    store->deleteInterventionHistory();
    EXPECT_EQ(store->historyGeneration(), 0u);
}

TEST_F(StoreTest, ALogThatCannotBeRemovedIsEmptiedAndReportedNeverRevived) {
    open();
    record(BetaEventKind::leftTarget);
    record(BetaEventKind::wrongCallReported);
    fs.failures().remove = true;

    EXPECT_FALSE(store->deleteInterventionHistory());
    EXPECT_EQ(persistenceWarning(), kFileNotCleared);
    EXPECT_EQ(loadWarning(), kFileNotCleared);
    EXPECT_EQ(logText(), "");
    ASSERT_FALSE(systemLog.lines().empty());
    EXPECT_EQ(
        systemLog.lines().back().rfind("lumivex: " + kFileNotCleared + " Permission denied", 0),
        0u);

    record(BetaEventKind::quitPaused);
    open();
    ASSERT_EQ(store->events().size(), 1u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::quitPaused);
}

TEST_F(StoreTest, ALogThatCanBeNeitherRemovedNorEmptiedIsReplacedByTheNextWrite) {
    open();
    record(BetaEventKind::leftTarget);
    fs.failures().remove = true;
    fs.failures().truncate = true;

    EXPECT_FALSE(store->deleteInterventionHistory());
    EXPECT_EQ(logLines().size(), 1u);  // still on disk for now

    // While it cannot be replaced either, nothing is added to the deleted history.
    fs.failures().rename = true;
    record(BetaEventKind::holdStarted);
    EXPECT_EQ(logLines().size(), 1u);
    fs.failures().rename = false;

    record(BetaEventKind::quitPaused);
    open();
    ASSERT_EQ(store->events().size(), 2u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::holdStarted);
    EXPECT_EQ(store->events()[1].kind, BetaEventKind::quitPaused);
}

TEST_F(StoreTest, TheOldLogIsNoticedAndMovedToTheTrash) {
    fs.put(legacyPath, "old");
    open();
    EXPECT_TRUE(store->legacyHistoryPresent().get());

    fs.failures().trash = true;
    EXPECT_FALSE(store->moveLegacyHistoryToTrash());
    EXPECT_EQ(persistenceWarning(),
              "Older history could not be moved to Trash. Quit the app and retry.");
    EXPECT_TRUE(store->legacyHistoryPresent().get());
    EXPECT_EQ(fs.contents(legacyPath), "old");

    fs.failures().trash = false;
    EXPECT_TRUE(store->moveLegacyHistoryToTrash());
    EXPECT_FALSE(store->legacyHistoryPresent().get());
    EXPECT_FALSE(fs.exists(legacyPath));
    EXPECT_EQ(fs.contents("/home/test/.local/share/Trash/files/events.jsonl"), "old");

    // Deleting the history leaves the old log alone.
    fs.put(legacyPath, "again");
    store->deleteInterventionHistory();
    EXPECT_TRUE(fs.exists(legacyPath));
}

TEST_F(StoreTest, AFolderNamedLikeTheOldLogIsNotOldHistory) {
    fs.createDirectories(legacyPath, 0700);
    open();
    EXPECT_FALSE(store->legacyHistoryPresent().get());
    fs.failures().trash = true;
    EXPECT_TRUE(store->moveLegacyHistoryToTrash());
    EXPECT_TRUE(fs.isDirectory(legacyPath));
    EXPECT_FALSE(persistenceWarning());
}

}  // namespace
}  // namespace lumivex::testing
