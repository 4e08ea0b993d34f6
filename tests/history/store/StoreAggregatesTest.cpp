#include "StoreFixture.h"

#include <algorithm>

#include "lumivex/history/AggregateRebuild.h"
#include "lumivex/history/BetaEventStore.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {
namespace {

const EventScope kAdult = EventScope::category(CoarseCategoryID::adult);
const EventScope kGambling = EventScope::category(CoarseCategoryID::gambling);

// Many rows (the index grows several times) and scopes that differ only in the middle of their
// identifiers: every event lands in the row of its own key, rows in the order keys first occur.
TEST(DailyCounts, EveryKeyGetsItsOwnRow) {
    const Calendar utc("UTC");
    const std::vector<std::optional<EventScope>> scopes = {
        std::nullopt,
        EventScope::product(),
        kAdult,
        EventScope(EventScope::Kind::rule, "0a1b2c3d-0000-4000-8000-00000000000f"),
        EventScope(EventScope::Kind::rule, "0a1b2c3d-0000-4999-8000-00000000000f"),
        EventScope(EventScope::Kind::category, "0a1b2c3d-0000-4000-8000-00000000000f"),
    };
    std::vector<BetaEvent> events;
    for (int i = 0; i < 3000; ++i) {
        BetaEventFields f{.kind = allBetaEventKinds()[static_cast<std::size_t>(i * 7 % 43)],
                          .scope = scopes[static_cast<std::size_t>(i % 6)]};
        if (i % 5) f.outcome = static_cast<BetaEventOutcome>(i % 3);
        events.emplace_back(Uuid(), Date::fromUnix(kStart + i * 90.0), f);
    }
    std::vector<const BetaEvent*> pointers;
    for (const auto& e : events) pointers.push_back(&e);

    std::vector<BetaDailyAggregate> expected;
    for (const auto& e : events) {
        const Date day = utc.startOfDay(e.at);
        const auto row = std::find_if(expected.begin(), expected.end(), [&](const auto& r) {
            return r.hasKey(day, e.kind, e.scope, e.outcome);
        });
        if (row == expected.end()) {
            expected.push_back({day, e.kind, e.scope, e.outcome, 1});
        } else {
            ++row->count;
        }
    }
    ASSERT_GT(expected.size(), 500u);
    EXPECT_EQ(summarizeEvents(pointers, utc), expected);
}

TEST_F(StoreTest, EventsOfOneDayKindScopeAndOutcomeShareARow) {
    open();
    record(BetaEventKind::leftTarget, kAdult, BetaEventOutcome::leftTarget);
    record(BetaEventKind::leftTarget, kAdult, BetaEventOutcome::leftTarget);
    record(BetaEventKind::leftTarget, kGambling, BetaEventOutcome::leftTarget);
    record(BetaEventKind::quitPaused);
    record(BetaEventKind::quitPaused, EventScope::product());
    const auto rows = aggregates();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[0].scope, kAdult);
    EXPECT_EQ(rows[1].count, 1);
    EXPECT_EQ(rows[1].scope, kGambling);
    EXPECT_FALSE(rows[2].scope);
    EXPECT_EQ(rows[3].scope, EventScope::product());

    const auto stored = json::parse(*defaults->data(BetaEventStore::kAggregateKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::dump((*stored)[0]),
              "{\"count\":2,\"day\":\"2027-01-15T00:00:00Z\",\"kind\":\"leftTarget\",\"outcome\":"
              "\"leftTarget\","
              "\"scope\":{\"identifier\":\"adult\",\"kind\":\"category\"}}");
}

TEST_F(StoreTest, TheDayIsLocalMidnightKeptAsAnInstantInUTC) {
    calendar.setTimeZone("Europe/Berlin");  // one hour east of UTC in winter
    loop.virtualClock().jumpWall(*json::parseIso8601("2027-03-01T09:00:00Z") - now());
    open();
    record(BetaEventKind::holdStarted);
    const auto stored = json::parse(*defaults->data(BetaEventStore::kAggregateKey));
    EXPECT_EQ((*stored)[0]["day"], "2027-02-28T23:00:00Z");

    open();  // the rebuild from the log lands on the same day
    ASSERT_EQ(aggregates().size(), 1u);
    EXPECT_EQ(aggregates()[0].day, *json::parseIso8601("2027-02-28T23:00:00Z"));
}

TEST_F(StoreTest, RelaunchRebuildsTheLastThirtyDaysFromTheLog) {
    const Date yesterday = now() - kDay;
    const Date dayStart = calendar.startOfDay(yesterday);
    const std::string adult =
        ",\"outcome\":\"leftTarget\",\"scope\":{\"identifier\":\"adult\",\"kind\":\"category\"}";
    fs.put(logPath, line(iso(yesterday), "leftTarget", 1, adult) +
                        line(iso(yesterday + 1), "leftTarget", 2, adult) +
                        line(iso(yesterday + 2), "leftTarget", 3, adult));
    const BetaDailyAggregate fortyDaysAgo{calendar.addingDays(calendar.startOfDay(now()), -40),
                                          BetaEventKind::holdStarted, std::nullopt, std::nullopt,
                                          6};
    storeAggregates({fortyDaysAgo,
                     {dayStart, BetaEventKind::leftTarget, kAdult, BetaEventOutcome::leftTarget, 5},
                     {dayStart, BetaEventKind::quitPaused, std::nullopt, std::nullopt, 9}});
    open();
    const auto rows = aggregates();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], fortyDaysAgo);
    EXPECT_EQ(rows[1], (BetaDailyAggregate{dayStart, BetaEventKind::leftTarget, kAdult,
                                           BetaEventOutcome::leftTarget, 3}));
}

TEST_F(StoreTest, RepeatedHoldNoticesCountOnceInTheRebuild) {
    const Date t = now() - 3600;
    fs.put(logPath, line(iso(t), "ambientHoldPresented", 1) +
                        line(iso(t + 300), "ambientHoldPresented", 2) +
                        line(iso(t + 700), "ambientHoldPresented", 3));
    open();
    EXPECT_EQ(store->events().size(), 3u);  // the log keeps them all
    EXPECT_EQ(store->aggregateCount(BetaEventKind::ambientHoldPresented, now()), 2);
}

TEST_F(StoreTest, ARelaunchThatChangesNoCountWritesNothing) {
    open();
    record(BetaEventKind::leftTarget, kAdult, BetaEventOutcome::leftTarget);
    record(BetaEventKind::holdStarted);
    int writes = 0;
    auto sub = defaults->onChange(std::string(BetaEventStore::kAggregateKey), [&] { ++writes; });
    open();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(aggregates().size(), 2u);
}

TEST_F(StoreTest, OneBadStoredRowCostsOnlyItself) {
    const Date day = calendar.startOfDay(now() - 40 * kDay);
    const std::string good1 =
        BetaDailyAggregate{day, BetaEventKind::leftTarget, kAdult, std::nullopt, 4}.toJson().dump();
    const std::string good2 =
        BetaDailyAggregate{day, BetaEventKind::holdEnded, std::nullopt, std::nullopt, 2}
            .toJson()
            .dump();
    defaults->setData(
        BetaEventStore::kAggregateKey,
        "[" + good1 + ",{\"count\":1,\"day\":\"never\",\"kind\":\"leftTarget\"}," + good2 + "]");
    open();
    EXPECT_EQ(aggregates().size(), 2u);
    EXPECT_EQ(loadWarning(), "Daily outcome summaries could not be read.");
    EXPECT_FALSE(persistenceWarning());
    ASSERT_EQ(systemLog.lines().size(), 1u);
    EXPECT_EQ(systemLog.lines()[0].rfind("lumivex: Daily outcome summaries could not be read. ", 0),
              0u);
}

TEST_F(StoreTest, AStoredValueThatIsNoListGivesNoCountsAndAWarning) {
    defaults->setData(BetaEventStore::kAggregateKey, "{\"not\":\"a list\"}");
    defaults->setData(BetaEventStore::kScopedStateKey, "garbage");
    open();
    EXPECT_TRUE(aggregates().empty());
    EXPECT_TRUE(store->scopedStates().empty());
    EXPECT_EQ(loadWarning(), "Pending outcome state could not be read.");  // the later one replaces
    EXPECT_EQ(systemLog.lines().size(), 2u);
}

TEST_F(StoreTest, AValueOfAnotherKindIsNotRead) {
    defaults->setString(BetaEventStore::kAggregateKey, "[]");
    open();
    EXPECT_FALSE(loadWarning());
}

StoredScopedState row(int n, StoredScopedState::Kind kind, Date at) {
    StoredScopedState r;
    r.id = *Uuid::parse("00000000-0000-4000-8000-00000000000" + std::to_string(n));
    r.kind = kind;
    r.scope = EventScope::category(CoarseCategoryID::adult);
    r.startedAt = at;
    r.expiresAt = at + 600;
    return r;
}

TEST_F(StoreTest, ScopedRowsReplaceMoveToTheEndAndSurviveARelaunch) {
    open();
    const Date t = Date::fromUnix(kStart);
    store->saveScopedState(row(1, StoredScopedState::Kind::doorLatch, t));
    store->saveScopedState(row(2, StoredScopedState::Kind::leaveHold, t));
    store->saveScopedState(row(3, StoredScopedState::Kind::doorLatch, t));
    auto replaced = row(1, StoredScopedState::Kind::doorLatch, t + 5);
    replaced.count = 2;
    replaced.checkpointAt = t + 1;
    store->saveScopedState(replaced);

    const auto all = store->scopedStates();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, row(2, {}, t).id);
    EXPECT_EQ(all[2], replaced);
    const auto latches = store->scopedStates(StoredScopedState::Kind::doorLatch);
    ASSERT_EQ(latches.size(), 2u);
    EXPECT_EQ(latches[0].id, row(3, {}, t).id);
    EXPECT_TRUE(store->scopedStates(StoredScopedState::Kind::holdCooldown).empty());

    // Saving one of the store's own rows by reference is safe.
    store->saveScopedState(store->persistedScopedStates()[0]);
    EXPECT_EQ(store->scopedStates().back().id, row(2, {}, t).id);

    open();
    EXPECT_EQ(store->scopedStates().size(), 3u);
    EXPECT_EQ(store->scopedStates()[1], replaced);
}

// Rows are encoded again only when they change: the stored text must still be the rows as they
// stand after every save, replacement and removal.
TEST_F(StoreTest, TheStoredRowsAreAlwaysTheRowsAsTheyStand) {
    open();
    const Date t = Date::fromUnix(kStart);
    const auto stored = [&] {
        const auto bytes = defaults->data(BetaEventStore::kScopedStateKey);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    const auto expected = [&] {
        Json rows = Json::array();
        for (const auto& r : store->scopedStates()) rows.push_back(r.toJson());
        return json::dump(rows);
    };
    auto latch = row(1, StoredScopedState::Kind::doorLatch, t);
    store->saveScopedState(latch);
    store->saveScopedState(row(2, StoredScopedState::Kind::leaveHold, t));
    EXPECT_EQ(stored(), expected());
    for (int i = 1; i <= 3; ++i) {
        latch.checkpointAt = t + i;  // a latch confirmed again
        store->saveScopedState(latch);
        EXPECT_EQ(stored(), expected()) << i;
    }
    EXPECT_TRUE(store->removeScopedState(latch.id));
    EXPECT_EQ(stored(), expected());
    latch.checkpointAt.reset();  // the same id back with its first value
    store->saveScopedState(latch);
    EXPECT_EQ(stored(), expected());
    open();
    EXPECT_EQ(store->scopedStates().back(), latch);
}

TEST_F(StoreTest, RemovingAnUnknownRowWritesNothing) {
    open();
    const Date t = Date::fromUnix(kStart);
    store->saveScopedState(row(1, StoredScopedState::Kind::doorLatch, t));
    int writes = 0;
    auto sub = defaults->onChange(std::string(BetaEventStore::kScopedStateKey), [&] { ++writes; });
    EXPECT_FALSE(store->removeScopedState(row(9, {}, t).id));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(store->removeScopedState(row(1, {}, t).id));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(store->scopedStates().empty());
}

TEST_F(StoreTest, ARowOfUnknownKindIsSkippedAndTheOthersKept) {
    const Date t = Date::fromUnix(kStart);
    Json bad = row(2, StoredScopedState::Kind::leaveHold, t).toJson();
    bad["kind"] = "somethingNew";
    Json rows = Json::array({row(1, StoredScopedState::Kind::doorLatch, t).toJson(), bad,
                             row(3, StoredScopedState::Kind::leaveMemory, t).toJson()});
    defaults->setData(BetaEventStore::kScopedStateKey, json::dump(rows));
    open();
    ASSERT_EQ(store->scopedStates().size(), 2u);
    EXPECT_EQ(store->scopedStates()[1].kind, StoredScopedState::Kind::leaveMemory);
    EXPECT_EQ(loadWarning(), "Pending outcome state could not be read.");
}

// User defaults whose file cannot be written: the counts and rows live on in memory.
TEST_F(StoreTest, SavesThatFailBecomeWarnings) {
    TestMemoryFileSystem settingsDisk;
    defaults =
        std::make_unique<FileDefaults>(settingsDisk, "/home/test/.config/lumivex/lumivex.json");
    open();
    settingsDisk.failures().rename = true;

    record(BetaEventKind::leftTarget);
    EXPECT_EQ(persistenceWarning(), "Daily outcome summaries could not be saved.");
    EXPECT_EQ(loadWarning(), "Daily outcome summaries could not be saved.");
    EXPECT_EQ(aggregates().size(), 1u);

    store->saveScopedState(row(1, StoredScopedState::Kind::doorLatch, now()));
    EXPECT_EQ(persistenceWarning(), "Pending outcome state could not be saved.");
    EXPECT_EQ(loadWarning(), "Daily outcome summaries could not be saved.");
    EXPECT_EQ(store->scopedStates().size(), 1u);
    EXPECT_EQ(logLines().size(), 1u);  // the log itself is fine
}

}  // namespace
}  // namespace lumivex::testing
