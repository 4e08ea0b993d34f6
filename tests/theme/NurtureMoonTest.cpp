#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/theme/NurtureMoon.h"

namespace lumivex::NurtureMoon {
namespace {

const std::string kDisclosure = "Lit days reflect only Lumivex's recorded observations.";

class NurtureMoonTest : public ::testing::Test {
  public:
    Calendar calendar{"Europe/Berlin"};
    CatalogLocalizer english{"en_US"};
    // Midday of 2027-03-10 in Berlin.
    Date now = calendar.date(2027, 3, 10, 12, 0);
    std::vector<BetaDailyAggregate> rows;

    Date daysAgo(int n) const { return calendar.addingDays(calendar.startOfDay(now), -n); }

    void add(Date day, BetaEventKind kind, std::int64_t count = 1,
             std::optional<BetaEventOutcome> outcome = std::nullopt) {
        rows.push_back(BetaDailyAggregate{day, kind, std::nullopt, outcome, count});
    }
    void armed(int ago) { add(daysAgo(ago), BetaEventKind::guardArmedDay); }
    void recurred(int ago, std::int64_t n) {
        add(daysAgo(ago), BetaEventKind::outcomeWindowClosed, n, BetaEventOutcome::recurrence);
    }
    Reading read(bool everMarked = false) const {
        return reading(rows, everMarked, now, calendar, english);
    }
};

TEST_F(NurtureMoonTest, NeverMarked) {
    const Reading r = read();
    EXPECT_EQ(r, Reading::neverMarked(english));
    EXPECT_EQ(r.marks, 0);
    EXPECT_EQ(r.countedDays, 0);
    EXPECT_FALSE(r.everMarked);
    EXPECT_EQ(r.phase, 0);
    EXPECT_FALSE(r.fullMonth);
    EXPECT_EQ(r.sentence, "No lit days recorded yet. " + kDisclosure);
    EXPECT_EQ(r.tag, "No lit days recorded yet.");
}

TEST_F(NurtureMoonTest, EverMarkedWithoutALitDayInTheWindow) {
    armed(3);
    add(daysAgo(3), BetaEventKind::ambientDisarmApplied);
    const Reading r = read(true);
    EXPECT_EQ(r.marks, 0);
    EXPECT_EQ(r.countedDays, 1);
    EXPECT_TRUE(r.everMarked);
    EXPECT_DOUBLE_EQ(r.phase, 0.08);
    EXPECT_EQ(r.sentence, "No lit days in the recorded-day window. " + kDisclosure);
    EXPECT_EQ(r.tag, "No lit days in the recorded-day window.");
}

TEST_F(NurtureMoonTest, OneLitDayWakesTheMoon) {
    armed(1);
    const Reading r = read(false);
    EXPECT_EQ(r.marks, 1);
    EXPECT_TRUE(r.everMarked);
    EXPECT_NEAR(r.phase, 0.08 + 0.92 / 30, 1e-12);
    EXPECT_EQ(r.sentence, "1 of up to 30 most recent recorded days lit the moon. " + kDisclosure);
    EXPECT_EQ(r.tag, "1 of up to 30 most recent recorded days lit");
}

TEST_F(NurtureMoonTest, WhichDaysAreRecordedAndLit) {
    struct Case {
        const char* name;
        std::function<void(NurtureMoonTest&, int)> fill;
        std::optional<int> mark;
    };
    const std::vector<Case> cases = {
        {"armed only", [](NurtureMoonTest& t, int d) { t.armed(d); }, 1},
        {"only doors, holds and leaves",
         [](NurtureMoonTest& t, int d) {
             t.add(t.daysAgo(d), BetaEventKind::doorRaisedOnFirstContact);
             t.add(t.daysAgo(d), BetaEventKind::holdStarted);
             t.add(t.daysAgo(d), BetaEventKind::leftTarget);
         },
         std::nullopt},
        {"armed and disarmed",
         [](NurtureMoonTest& t, int d) {
             t.armed(d);
             t.add(t.daysAgo(d), BetaEventKind::ambientDisarmApplied);
         },
         0},
        {"disarmed without a guard",
         [](NurtureMoonTest& t, int d) {
             t.add(t.daysAgo(d), BetaEventKind::ambientDisarmApplied);
         },
         0},
        {"2 recurrences, 1 wrong call, 1 reclosed hold",
         [](NurtureMoonTest& t, int d) {
             t.armed(d);
             t.recurred(d, 2);
             t.add(t.daysAgo(d), BetaEventKind::wrongCallReported);
             t.add(t.daysAgo(d), BetaEventKind::holdReclosed);
         },
         1},
        {"2 recurrences, 1 wrong call",
         [](NurtureMoonTest& t, int d) {
             t.armed(d);
             t.recurred(d, 2);
             t.add(t.daysAgo(d), BetaEventKind::wrongCallReported);
         },
         0},
        {"closed windows without a recurrence do not count",
         [](NurtureMoonTest& t, int d) {
             t.armed(d);
             t.add(t.daysAgo(d), BetaEventKind::outcomeWindowClosed, 3,
                   BetaEventOutcome::noRecurrenceObserved);
             t.add(t.daysAgo(d), BetaEventKind::outcomeWindowClosed, 3);
         },
         1},
        {"an armed count of 0",
         [](NurtureMoonTest& t, int d) { t.add(t.daysAgo(d), BetaEventKind::guardArmedDay, 0); },
         std::nullopt},
        {"counts that would overflow when summed",
         [](NurtureMoonTest& t, int d) {
             const auto big = std::numeric_limits<std::int64_t>::max();
             t.armed(d);
             t.recurred(d, big);
             t.recurred(d, big);
             t.add(t.daysAgo(d), BetaEventKind::wrongCallReported, big);
         },
         1},
    };
    for (const auto& c : cases) {
        rows.clear();
        c.fill(*this, 2);
        EXPECT_EQ(mark(daysAgo(2) + 5000, rows, calendar), c.mark) << c.name;
        const Reading r = read();
        EXPECT_EQ(r.countedDays, c.mark ? 1 : 0) << c.name;
        EXPECT_EQ(r.marks, c.mark.value_or(0)) << c.name;
    }
}

TEST_F(NurtureMoonTest, WindowExcludesTodayAndStopsAt89DaysBack) {
    armed(0);
    armed(89);
    armed(90);
    EXPECT_EQ(read().marks, 1);
    // The day mark applies to today as well.
    EXPECT_EQ(mark(now, rows, calendar), 1);
}

TEST_F(NurtureMoonTest, OnlyThe30NewestRecordedDaysCount) {
    // 45 recorded days: the 15 oldest lit, the 30 newest unlit.
    for (int d = 1; d <= 45; ++d) {
        armed(d);
        if (d <= 30) recurred(d, 1);
    }
    // Days that record nothing take no place.
    for (int d = 1; d <= 45; ++d) add(daysAgo(d), BetaEventKind::doorResolved);
    const Reading r = read();
    EXPECT_EQ(r.countedDays, 30);
    EXPECT_EQ(r.marks, 0);
    EXPECT_FALSE(r.everMarked);
}

TEST_F(NurtureMoonTest, AFullMonth) {
    for (int d = 1; d <= 30; ++d) armed(d);
    const Reading r = read();
    EXPECT_EQ(r.marks, 30);
    EXPECT_DOUBLE_EQ(r.phase, 1.0);
    EXPECT_TRUE(r.fullMonth);
    EXPECT_EQ(r.sentence, "30 of up to 30 most recent recorded days lit the moon. " + kDisclosure);
}

TEST_F(NurtureMoonTest, LitDaysAcrossAMonthBoundaryAndAClockChange) {
    // 2027-03-28 is Berlin's spring-forward day (23 hours long).
    now = calendar.date(2027, 4, 2, 9, 0);
    for (int day : {27, 28, 29, 30, 31})
        add(calendar.date(2027, 3, day), BetaEventKind::guardArmedDay);
    add(calendar.date(2027, 4, 1), BetaEventKind::guardArmedDay);
    recurred(0, 1);  // today's recurrence does not touch yesterday
    EXPECT_EQ(read().marks, 6);
    EXPECT_EQ(mark(calendar.date(2027, 3, 28, 23, 30), rows, calendar), 1);
    EXPECT_EQ(mark(calendar.date(2027, 3, 26, 12, 0), rows, calendar), std::nullopt);
}

TEST_F(NurtureMoonTest, DayMarkFindsDaysRecordedBeforeAChangeOfTimeZone) {
    // Recorded in New York: each row's day is midnight there (05:00 UTC).
    const Calendar newYork("America/New_York");
    const Date recorded = newYork.date(2027, 3, 5);
    rows.push_back({recorded, BetaEventKind::guardArmedDay, std::nullopt, std::nullopt, 1});
    rows.push_back({recorded, BetaEventKind::ambientDisarmApplied, std::nullopt, std::nullopt, 1});
    rows.push_back(
        {newYork.date(2027, 3, 6), BetaEventKind::guardArmedDay, std::nullopt, std::nullopt, 1});
    // The strip is now drawn in Berlin, where those midnights fall at 06:00.
    EXPECT_EQ(mark(calendar.date(2027, 3, 5, 20, 0), rows, calendar), 0);
    EXPECT_EQ(mark(calendar.date(2027, 3, 6, 1, 0), rows, calendar), 1);
    EXPECT_EQ(mark(calendar.date(2027, 3, 4, 12, 0), rows, calendar), std::nullopt);
}

TEST(NurtureMoonDemonstration, HomeScheduleSteps) {
    using Demonstration::Phase;
    const auto steps = Demonstration::Schedule::home().steps();
    const Phase phases[] = {Phase::rest,           Phase::pressCue, Phase::opening, Phase::holding,
                            Phase::secondPressCue, Phase::closing,  Phase::done};
    const double starts[] = {0, 0.4, 0.9, 1.18, 3.58, 4.08, 4.36};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].phase, phases[i]);
        EXPECT_NEAR(steps[i].start, starts[i], 1e-12) << i;
    }
}

TEST(NurtureMoonTexts, TranslatedThroughTheLocalizer) {
    CatalogLocalizer german{"de_DE"};
    german.add("Lit days reflect only Lumivex's recorded observations.", "D.");
    german.addPlural(
        "%lld of up to %lld most recent recorded days lit",
        {{"one", "%lld von bis zu %lld Tag"}, {"other", "%lld von bis zu %lld Tagen"}});
    german.add("No lit days recorded yet. %@", "Noch keine. %@");
    EXPECT_EQ(tag(1, true, german), "1 von bis zu 30 Tag");
    EXPECT_EQ(tag(7, true, german), "7 von bis zu 30 Tagen");
    EXPECT_EQ(sentence(0, false, german), "Noch keine. D.");
}

}  // namespace
}  // namespace lumivex::NurtureMoon
