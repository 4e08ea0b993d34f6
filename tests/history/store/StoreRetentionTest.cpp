#include "StoreFixture.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex::testing {
namespace {

TEST_F(StoreTest, AnEventExactlyThirtyDaysOldStaysAndHalfASecondMoreRemovesIt) {
    const Date old = now() - BetaEventStore::kEventRetention;
    fs.put(logPath, line(iso(old), "leftTarget", 1) + line(iso(now() - 10), "holdStarted", 2));
    open();
    EXPECT_EQ(store->events().size(), 2u);

    loop.advance(0.5);
    record(BetaEventKind::holdEnded);
    ASSERT_EQ(store->events().size(), 2u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::holdStarted);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("holdStarted"), std::string::npos);
    EXPECT_NE(lines[1].find("holdEnded"), std::string::npos);
}

TEST_F(StoreTest, WhenEverythingExpiresTheFileGoesAndTheNextRecordRecreatesIt) {
    fs.put(logPath, line(iso(now() - 40 * kDay), "leftTarget", 1));
    open();
    EXPECT_TRUE(store->events().empty());
    EXPECT_FALSE(fs.exists(logPath));
    EXPECT_FALSE(persistenceWarning());

    record(BetaEventKind::quitCancelled);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(fs.mode(logPath), 0600u);
}

TEST_F(StoreTest, ExpiredHistoryThatCannotBeRewrittenIsReported) {
    fs.put(logPath,
           line(iso(now() - 29 * kDay), "leftTarget", 1) + line(iso(now()), "holdStarted", 2));
    open();
    const std::string before = logText();
    fs.failures().rename = true;
    loop.advance(2 * kDay);  // the timer fires when the first event expires
    EXPECT_EQ(store->events().size(), 1u);
    EXPECT_EQ(persistenceWarning(), "Expired history could not be removed.");
    EXPECT_EQ(logText(), before);  // the old file stays whole
}

TEST_F(StoreTest, TheTimerFiresOneSecondAfterTheEarliestExpiry) {
    const Date tenDaysAgo = now() - 10 * kDay;
    fs.put(logPath, line(iso(tenDaysAgo), "leftTarget", 1));
    storeAggregates({{calendar.startOfDay(tenDaysAgo), BetaEventKind::leftTarget, std::nullopt,
                      std::nullopt, 1}});
    open();
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(loop.nextDueIn(), 20 * kDay + 1);

    loop.advance(20 * kDay + 1);
    EXPECT_TRUE(store->events().empty());
    EXPECT_FALSE(fs.exists(logPath));
    // The aggregate of that day remains; the next run is when it leaves the 90 days.
    EXPECT_EQ(aggregates().size(), 1u);
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(loop.nextDueIn(),
                     calendar.addingDays(calendar.startOfDay(tenDaysAgo), 90) - now());
}

TEST_F(StoreTest, ADeadlineAlreadyPastFiresAfterOneSecond) {
    int fired = 0;
    auto scheduler = BetaEventStore::loopRetentionScheduler(loop, [this] { return now(); });
    auto cancel = scheduler(now() - 100, [&] { ++fired; });
    EXPECT_DOUBLE_EQ(loop.nextDueIn(), 1);
    loop.advance(0.9);
    EXPECT_EQ(fired, 0);
    loop.advance(0.1);
    EXPECT_EQ(fired, 1);

    auto cancelled = scheduler(now() + 5, [&] { ++fired; });
    cancelled();
    loop.advance(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(StoreTest, EachRecordReschedulesSoOnlyOneTimerWaits) {
    open();
    EXPECT_EQ(loop.pendingCount(), 0u);  // nothing to expire
    record(BetaEventKind::leftTarget);
    record(BetaEventKind::leftTarget);
    record(BetaEventKind::leftTarget);
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(loop.nextDueIn(), BetaEventStore::kEventRetention + 1);
}

TEST_F(StoreTest, ATimerOutlivingItsStoreDoesNothing) {
    open();
    record(BetaEventKind::leftTarget);
    store.reset();
    loop.advance(31 * kDay);  // must not touch the destroyed store
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(StoreTest, CountsOutsideTodayAndTheEightyNineDaysBeforeAreDropped) {
    const Date today = calendar.startOfDay(now());
    storeAggregates({
        {calendar.addingDays(today, 1), BetaEventKind::leftTarget, std::nullopt, std::nullopt,
         1},  // tomorrow
        {calendar.addingDays(today, -89), BetaEventKind::leftTarget, std::nullopt, std::nullopt,
         2},  // kept
        {calendar.addingDays(today, -90), BetaEventKind::leftTarget, std::nullopt, std::nullopt, 3},
        {calendar.addingDays(today, -95), BetaEventKind::leftTarget, std::nullopt, std::nullopt, 4},
        {calendar.addingDays(today, -40), BetaEventKind::holdStarted, std::nullopt, std::nullopt,
         5},  // kept
    });
    open();
    const auto rows = aggregates();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[1].count, 5);
    const auto stored = json::parse(*defaults->data(BetaEventStore::kAggregateKey));
    EXPECT_EQ(stored->size(), 2u);

    // The clock moved back a day: today's count now lies in the future, and goes.
    record(BetaEventKind::quitPaused);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::quitPaused, now()), 1);
    const Date before = now();
    loop.virtualClock().jumpWall(-kDay);
    record(BetaEventKind::leftTarget);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::quitPaused, before), 0);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::leftTarget, now()), 1);
}

TEST_F(StoreTest, AnOutdatedGenerationRecordsSchedulesAndPrunesNothing) {
    defaults->set(BetaEventStore::kGenerationKey, Json(std::uint64_t{7}));
    fs.put(logPath, line(iso(now() - 29 * kDay), "leftTarget", 1));
    open();
    EXPECT_EQ(store->historyGeneration(), 7u);
    const auto pending = loop.pendingCount();
    loop.virtualClock().jumpWall(2 * kDay);  // the stored event has now expired, unseen

    store->record({.kind = BetaEventKind::leftTarget}, 6);
    EXPECT_EQ(store->events().size(), 1u);  // neither added nor pruned
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::leftTarget, now()), 0);
    EXPECT_EQ(loop.pendingCount(), pending);

    store->record({.kind = BetaEventKind::holdStarted}, 7);
    ASSERT_EQ(store->events().size(), 1u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::holdStarted);
}

}  // namespace
}  // namespace lumivex::testing
