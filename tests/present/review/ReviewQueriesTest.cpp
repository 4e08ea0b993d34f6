#include "ReviewFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/present/review/ReviewQueries.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::review;

TEST_F(ReviewTest, AnEmptyStoreAnswersNothing) {
    open();
    const auto& aggregates = store->dailyAggregates().get();
    EXPECT_TRUE(dailyCounts(aggregates, noticeKinds(), Date::fromUnix(0), calendar).empty());
    EXPECT_TRUE(
        weekdayHourCounts(store->events(), noticeKinds(), Date::fromUnix(0), calendar).empty());
    EXPECT_TRUE(categoryCounts(aggregates, noticeKinds(), Date::fromUnix(0), calendar).empty());
    EXPECT_EQ(noticeSplit(aggregates, Date::fromUnix(0), calendar), ReviewNoticeSplit{});
    EXPECT_EQ(count(aggregates, noticeKinds()), 0);
    EXPECT_FALSE(compute().hasHistory);
}

TEST_F(ReviewTest, DaysCountFromTheStartOfTheDayOfSince) {
    event(daysAgo(3, 23), "doorRaisedOnFirstContact");
    event(daysAgo(2, 0), "doorRaisedOnFirstContact");
    event(daysAgo(2, 1), "ambientHoldPresented");
    event(daysAgo(1, 12), "leftTarget", "adult", "leftTarget");  // an answer, not a notice
    openWithHistory();
    // `since` late on the day two days ago still takes that whole day.
    const auto rows =
        dailyCounts(store->dailyAggregates().get(), noticeKinds(), daysAgo(2, 23), calendar);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (DayCount{calendar.startOfDay(daysAgo(2)), 2}));
}

TEST_F(ReviewTest, DayBoundsFollowTheCalendarsZone) {
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(zone);
        calendar.setTimeZone(zone);
        // 30 minutes after local midnight two days ago, and 30 minutes before it.
        const Date midnight = calendar.addingDays(calendar.startOfDay(now()), -2);
        StoreTest::fs.put(logPath, line(iso(midnight + 1800), "doorRaisedOnBudget", 1) +
                                       line(iso(midnight - 1800), "doorRaisedOnBudget", 2));
        open();
        const auto rows =
            dailyCounts(store->dailyAggregates().get(), noticeKinds(), midnight + 7200, calendar);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].day, midnight);
        EXPECT_EQ(rows[0].count, 1);
    }
}

TEST_F(ReviewTest, HourBinsCountFromTheInstantAndDropHoldResummons) {
    const Date day = daysAgo(1, 0);
    event(day + 14 * 3600.0, "doorRaisedOnFirstContact");            // before since: out
    event(day + 14.5 * 3600, "doorRaisedOnFirstContact");            // at since: in, bin 7
    event(day + 23 * 3600.0 + 59 * 60, "doorRaisedOnFirstContact");  // bin 11
    event(daysAgo(0, 0), "doorRaisedOnFirstContact");                // midnight: bin 0
    // A hold notice repeated within ten minutes counts once in the hours...
    event(daysAgo(0, 1), "ambientHoldPresented", "adult");
    event(daysAgo(0, 1) + 300, "ambientHoldPresented", "adult");
    openWithHistory();
    auto rows = weekdayHourCounts(store->events(), noticeKinds(), day + 14.5 * 3600, calendar);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::pair(a.weekday, a.hourBin) < std::pair(b.weekday, b.hourBin);
    });
    // 2027-01-14 is a Thursday (5), the 15th a Friday (6).
    EXPECT_EQ(rows, (std::vector<WeekdayHourCount>{{5, 7, 1}, {5, 11, 1}, {6, 0, 2}}));
    // ...while the log keeps both.
    EXPECT_EQ(std::count_if(
                  store->events().begin(), store->events().end(),
                  [](const BetaEvent& e) { return e.kind == BetaEventKind::ambientHoldPresented; }),
              2);
}

TEST_F(ReviewTest, CategoriesCountOnlyCategoryScopesLargestFirst) {
    events(2, daysAgo(1), "doorRaisedOnBudget", "socialMedia");
    events(3, daysAgo(1), "doorRaisedOnBudget", "blockedSite");
    event(daysAgo(1), "doorRaisedOnBudget", "notACategory");
    event(daysAgo(1), "doorRaisedOnBudget");
    openWithHistory();
    // A rule scope is never a category, whatever its identifier says.
    auto aggregates = store->dailyAggregates().get();
    aggregates.push_back({calendar.startOfDay(daysAgo(1)), BetaEventKind::doorRaisedOnBudget,
                          EventScope(EventScope::Kind::rule, "adult"), std::nullopt, 9});
    EXPECT_EQ(categoryCounts(aggregates, noticeKinds(), daysAgo(5), calendar),
              (std::vector<CategoryCount>{{CoarseCategoryID::blockedSite, 3},
                                          {CoarseCategoryID::socialMedia, 2}}));
}

TEST_F(ReviewTest, AnswersAndTheRangeTotal) {
    events(3, daysAgo(1), "doorRaisedOnFirstContact");
    events(2, daysAgo(1), "leftTarget", "adult", "leftTarget");
    event(daysAgo(1), "ambientHoldAnswered", "adult", "dismissed");
    event(daysAgo(1), "ambientHoldAnswered", "adult", "ignored");
    event(daysAgo(1), "wrongCallReported", "adult");  // no outcome: counts as no answer
    openWithHistory();
    const auto split = noticeSplit(store->dailyAggregates().get(), daysAgo(2), calendar);
    EXPECT_EQ(split.notices, 3);
    EXPECT_EQ(split.answers, (ReviewAnswerCounts{2, 0, 0, 2}));
    EXPECT_EQ(rangeTotal(split), 4);
    EXPECT_EQ(rangeTotal({5, split.answers}), 5);
}

TEST_F(ReviewTest, CountFiltersByOutcomeOnlyWhenAsked) {
    event(daysAgo(40), "outcomeWindowClosed", "", "inconclusive");
    event(daysAgo(1), "outcomeWindowClosed", "", "inconclusive");
    event(daysAgo(1), "outcomeWindowClosed", "", "success");
    event(daysAgo(1), "outcomeWindowClosed");
    openWithHistory();
    const auto& aggregates = store->dailyAggregates().get();
    const KindSet closed{BetaEventKind::outcomeWindowClosed};
    // The log keeps 30 days, so the one from 40 days ago is gone from the counts as well.
    EXPECT_EQ(count(aggregates, closed, OutcomeSet{BetaEventOutcome::inconclusive}), 1);
    EXPECT_EQ(count(aggregates, closed), 3);
}

}  // namespace
}  // namespace lumivex::testing
