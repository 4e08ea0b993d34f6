#include "ReviewFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/present/review/ReviewFigures.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::review;

TEST_F(ReviewTest, RangesStartFromTodayInTheCalendar) {
    open();
    const Date today = calendar.startOfDay(now());
    EXPECT_EQ(rangeStart(ReviewRange::seven, now(), calendar), calendar.addingDays(today, -6));
    EXPECT_EQ(priorRangeStart(ReviewRange::seven, now(), calendar),
              calendar.addingDays(today, -13));
    EXPECT_EQ(rangeStart(ReviewRange::ninety, now(), calendar), calendar.addingDays(today, -89));
    const auto days = dayRange(ReviewRange::thirty, now(), calendar);
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.front(), calendar.addingDays(today, -29));
    EXPECT_EQ(days.back(), today);
    EXPECT_EQ(label(ReviewRange::ninety, localizer), "90 days");
    EXPECT_EQ(reviewRangeFromRaw(30), ReviewRange::thirty);
    EXPECT_FALSE(reviewRangeFromRaw(14));
}

TEST_F(ReviewTest, TheComparisonSetsLikeAgainstLike) {
    // 12 notices in the week, 9 in the week before.
    events(12, daysAgo(2), "doorRaisedOnBudget");
    events(9, daysAgo(9), "doorRaisedOnBudget");
    openWithHistory();
    EXPECT_EQ(compute(ReviewRange::seven).days.comparison,
              "12 notices \xE2\x80\x94 3 more than the 7 days before.");
}

TEST_F(ReviewTest, TheComparisonCountsAnswersOnBothSides) {
    // 12 notices and 14 answers this week; 9 notices and 11 answers the week before. The range
    // total is 14 against 11, not 14 against the 9 notices alone.
    events(12, daysAgo(2), "doorRaisedOnBudget");
    events(14, daysAgo(2), "leftTarget", "adult", "leftTarget");
    events(9, daysAgo(9), "doorRaisedOnBudget");
    events(11, daysAgo(9), "leftTarget", "adult", "leftTarget");
    openWithHistory();
    const auto snapshot = compute(ReviewRange::seven);
    EXPECT_EQ(snapshot.days.rangeTotal, 14);
    EXPECT_EQ(snapshot.days.timesLeft, 14);
    EXPECT_EQ(snapshot.days.comparison, "14 notices \xE2\x80\x94 3 more than the 7 days before.");
    EXPECT_EQ(snapshot.days.statsLabel, "14 notices in range, 14 times left");
}

TEST(ReviewWording, ComparisonLines) {
    CatalogLocalizer en;
    EXPECT_FALSE(comparisonLine(5, 0, 7, en));
    EXPECT_EQ(comparisonLine(5, 5, 30, en), "5 notices \xE2\x80\x94 same as the 30 days before.");
    EXPECT_EQ(comparisonLine(4, 9, 90, en),
              "4 notices \xE2\x80\x94 5 fewer than the 90 days before.");
}

TEST_F(ReviewTest, DaysSentenceAndChartLabel) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> daysAgoAndNotices;
        std::optional<std::string> sentence;
    };
    const std::vector<Case> cases = {
        {"one day only", {{3, 4}}, std::nullopt},
        {"a tie goes to the older day",
         {{5, 3}, {2, 3}, {1, 1}},
         "Busiest: Sunday, Jan 10 (3) \xC2\xB7 quietest full day: Thursday, Jan 14."},
        {"the quietest full day is the busiest", {{0, 1}, {3, 4}}, std::nullopt},
        {"today is never the quietest",
         {{0, 1}, {3, 4}, {2, 2}},
         "Busiest: Tuesday, Jan 12 (4) \xC2\xB7 quietest full day: Wednesday, Jan 13."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DayBar> bars;
        for (Date d : dayRange(ReviewRange::seven, now(), calendar)) bars.push_back({d});
        for (auto [ago, n] : c.daysAgoAndNotices) bars[static_cast<std::size_t>(6 - ago)].total = n;
        const DayLabel longLabel = [&](Date d) {
            return BetaEventStore::reviewDayLabel(d, calendar);
        };
        EXPECT_EQ(daysInsight(bars, calendar.startOfDay(now()), longLabel, localizer), c.sentence);
    }
    std::vector<DayBar> bars = {{daysAgo(2), 0}, {daysAgo(1), 0}};
    const DayLabel longLabel = [&](Date d) { return BetaEventStore::reviewDayLabel(d, calendar); };
    EXPECT_EQ(dayChartLabel(bars, 0, longLabel, localizer), "Notices per day, 0 total");
    bars[1].total = 2;
    EXPECT_EQ(dayChartLabel(bars, 5, longLabel, localizer),
              "Notices per day, 5 total, peak Thursday, Jan 14 2");
}

TEST_F(ReviewTest, BarsCarryTheirDaysCountsAndLabelsByRange) {
    events(2, daysAgo(20), "doorRaisedOnBudget");
    events(5, daysAgo(3), "doorRaisedOnBudget");
    events(2, daysAgo(3), "leftTarget", "adult", "leftTarget");
    event(daysAgo(3), "continuedIntentionally", "adult", "continuedIntentionally");
    events(1, daysAgo(1), "doorRaisedOnBudget");
    openWithHistory();

    const auto month = compute(ReviewRange::thirty).days;
    ASSERT_EQ(month.bars.size(), 30u);
    EXPECT_EQ(month.bars[26], (DayBar{calendar.startOfDay(daysAgo(3)), 5, 2, 1}));
    EXPECT_EQ(month.peak, 5);
    // Only the busiest bar carries its count on the 30-day chart.
    EXPECT_EQ(month.countLabels, (std::vector<BarLabel>{{26, "5"}}));
    std::vector<std::size_t> dated;
    for (const auto& l : month.dateLabels) dated.push_back(l.bar);
    EXPECT_EQ(dated, (std::vector<std::size_t>{0, 5, 10, 15, 20, 25}));
    EXPECT_EQ(month.dateLabels[0].text, "Dec 17");

    const auto week = compute(ReviewRange::seven).days;
    EXPECT_EQ(week.countLabels, (std::vector<BarLabel>{{3, "5"}, {5, "1"}}));
    EXPECT_EQ(week.dateLabels.size(), 7u);

    const auto quarter = compute(ReviewRange::ninety).days;
    dated.clear();
    for (const auto& l : quarter.dateLabels) dated.push_back(l.bar);
    EXPECT_EQ(dated, (std::vector<std::size_t>{0, 14, 28, 42, 56, 70, 84}));
}

TEST_F(ReviewTest, AnythingDatedAfterTodayLandsOnTodaysBar) {
    open();
    const std::vector<Date> days = dayRange(ReviewRange::seven, now(), calendar);
    const std::vector<BetaDailyAggregate> rows = {
        {calendar.addingDays(days.back(), 2), BetaEventKind::doorRaisedOnBudget, {}, {}, 4},
        {calendar.addingDays(days.front(), -1), BetaEventKind::doorRaisedOnBudget, {}, {}, 9}};
    const auto bars = dayBars(rows, days);
    EXPECT_EQ(bars.back().total, 4);
    EXPECT_EQ(bars.front().total, 0);
}

TEST_F(ReviewTest, LegendShowsNoAnswerOnlyWhenSomeNoticeWentUnanswered) {
    events(3, daysAgo(1), "doorRaisedOnBudget");
    event(daysAgo(1), "wrongCallReported", "adult", "wrongCall");
    openWithHistory();
    auto days = compute().days;
    ASSERT_EQ(days.segments.size(), 5u);
    EXPECT_EQ(days.segments[4], (OutcomeSegment{"noAnswer", "No answer", 2}));
    EXPECT_EQ(days.outcomeLabel,
              "Outcome split: Left 0, Continued deliberately 0, Wrong call 1, Stayed 0, "
              "No answer 2");

    const auto segments = outcomeSegments({1, {0, 2, 0, 0}}, localizer);
    EXPECT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[1].ink, OutcomeSegment::Ink::continued);
}

TEST(ReviewWording, HourSentenceAndLabel) {
    CatalogLocalizer en;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> binCounts;  // bin index, count
        std::optional<std::string> sentence;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"one neighbour reaches 0.7 of the peak",
         {{7, 10}, {6, 7}, {8, 6}},
         "Most notices land around 12\u00A0PM\xE2\x80\x93\u2060"
         "4\u00A0PM.",
         "Notices by hour of day, 23 total, peak afternoon"},
        {"both neighbours",
         {{7, 10}, {6, 7}, {8, 7}},
         "Most notices land around 12\u00A0PM\xE2\x80\x93\u2060"
         "6\u00A0PM.",
         "Notices by hour of day, 24 total, peak afternoon"},
        {"a peak of one has no sentence",
         {{3, 1}},
         std::nullopt,
         "Notices by hour of day, 1 total, peak morning"},
        {"the earlier bin wins a tie",
         {{1, 2}, {9, 2}},
         "Most notices land around 2\u00A0AM\xE2\x80\x93\u2060"
         "4\u00A0AM.",
         "Notices by hour of day, 4 total, peak overnight"},
        {"no wrap at midnight",
         {{11, 3}, {0, 3}},
         "Most notices land around 12\u00A0AM\xE2\x80\x93\u2060"
         "2\u00A0AM.",
         "Notices by hour of day, 6 total, peak overnight"},
        {"a late peak ends at 24",
         {{11, 3}},
         "Most notices land around 10\u00A0PM\xE2\x80\x93\u2060"
         "12\u00A0AM.",
         "Notices by hour of day, 3 total, peak late evening"},
        {"nothing", {}, std::nullopt, "Notices by hour of day, 0 total"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HourBin> bins;
        for (int i = 0; i < 12; ++i) bins.push_back({i, std::to_string(2 * i), 2 * i, 0});
        std::int64_t total = 0;
        for (auto [bin, n] : c.binCounts) {
            bins[static_cast<std::size_t>(bin)].count = n;
            total += n;
        }
        EXPECT_EQ(hourInsight(bins, en), c.sentence);
        EXPECT_EQ(hourLabel(bins, total, en), c.label);
    }
    const std::vector<std::pair<int, std::string>> times = {
        {0, "overnight"},     {4, "overnight"},    {5, "morning"},  {11, "morning"},
        {12, "afternoon"},    {16, "afternoon"},   {17, "evening"}, {20, "evening"},
        {21, "late evening"}, {23, "late evening"}};
    for (const auto& [hour, text] : times) EXPECT_EQ(timeOfDayLabel(hour, en), text) << hour;
    // The ring's numerals are on the locale's clock, as every time Home writes, the sentence
    // under it included.
    EXPECT_EQ(hourRingNumerals(en), (std::array<std::string, 4>{"12 AM", "6 AM", "12 PM", "6 PM"}));
    EXPECT_EQ(hourRingNumerals(CatalogLocalizer("de_DE")),
              (std::array<std::string, 4>{"0", "6", "12", "18"}));
    // The sentence under the ring writes its hours as the ring does.
    std::vector<HourBin> late;
    for (int i = 0; i < 12; ++i) late.push_back({i, std::to_string(2 * i), 2 * i, i == 11 ? 3 : 0});
    EXPECT_EQ(hourInsight(late, CatalogLocalizer("de_DE")),
              "Most notices land around 22:00\xE2\x80\x93\u2060"
              "24:00.");
    EXPECT_EQ(hourOfDay(13, en), "1 PM");
    EXPECT_EQ(hourOfDay(12, en), "12 PM");
    EXPECT_EQ(hourOfDay(0, en), "12 AM");
}

TEST_F(ReviewTest, HourRingIgnoresTheRangeWhileCategoriesFollowIt) {
    for (int i = 0; i < 4; ++i) event(daysAgo(1, 9), "doorRaisedOnBudget", "sports");
    openWithHistory();
    auto snapshot = compute();
    EXPECT_EQ(snapshot.hours.hourTotal, 4);
    EXPECT_FALSE(snapshot.hours.showsPattern);

    StoreTest::fs.put(logPath, StoreTest::fs.contents(logPath).value() +
                                   line(iso(daysAgo(20, 15)), "doorRaisedOnBudget", 99,
                                        ",\"scope\":{\"identifier\":\"blockedSite\","
                                        "\"kind\":\"category\"}"));
    open();
    const auto week = compute(ReviewRange::seven);
    const auto quarter = compute(ReviewRange::ninety);
    EXPECT_EQ(week.hours.hours, quarter.hours.hours);
    EXPECT_EQ(week.hours.hourTotal, 5);
    EXPECT_TRUE(week.hours.showsPattern);
    EXPECT_EQ(week.hours.categories,
              (std::vector<CategoryRow>{{CoarseCategoryID::sports, "Sports", 4}}));
    ASSERT_EQ(quarter.hours.categories.size(), 2u);
    EXPECT_EQ(quarter.hours.categories[1],
              (CategoryRow{CoarseCategoryID::blockedSite, "Flagged site", 1}));
    EXPECT_EQ(quarter.hours.categoryLabel, "Notices by category: Sports 4, Flagged site 1");
}

TEST_F(ReviewTest, OnlyTheFiveLargestCategoriesAreListed) {
    const char* categories[] = {"adult",     "sports",   "shopping",
                                "newsMedia", "moviesTV", "gamesGaming"};
    int n = 7;
    for (const char* category : categories) events(n--, daysAgo(1), "doorRaisedOnBudget", category);
    openWithHistory();
    const auto rows = compute().hours.categories;
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front().name, "Adult");
    EXPECT_EQ(rows.back().name, "Movies & TV");
}

TEST_F(ReviewTest, LeaveChecksCoverEveryStoredDay) {
    event(daysAgo(1), "doorRaisedOnBudget");
    openWithHistory();
    auto checks = compute().hours.leaveChecks;
    ASSERT_EQ(checks.size(), 4u);
    for (const auto& c : checks) EXPECT_EQ(c.count, 0) << c.label;

    storeAggregates({{calendar.startOfDay(daysAgo(60)), BetaEventKind::outcomeWindowStarted,
                      std::nullopt, std::nullopt, 3},
                     {calendar.startOfDay(daysAgo(60)), BetaEventKind::outcomeWindowClosed,
                      std::nullopt, BetaEventOutcome::success, 1},
                     {calendar.startOfDay(daysAgo(60)), BetaEventKind::outcomeWindowClosed,
                      std::nullopt, BetaEventOutcome::noRecurrenceObserved, 1},
                     {calendar.startOfDay(daysAgo(60)), BetaEventKind::outcomeWindowClosed,
                      std::nullopt, BetaEventOutcome::inconclusive, 1}});
    open();
    checks = compute(ReviewRange::seven).hours.leaveChecks;
    EXPECT_EQ(checks, (std::vector<DefinitionPair>{{"Leaves checked", 3},
                                                   {"Stayed away", 2},
                                                   {"Came back within 10 minutes", 0},
                                                   {"Check cut short", 1}}));
}

}  // namespace
}  // namespace lumivex::testing
