#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::rules {
namespace {

using Schedules = testing::RulesTest;

TEST(ScheduleTimes, MinutesAndTimesOfDay) {
    struct Case {
        std::int64_t minutes;
        TimeOfDay shown;
    };
    const Case cases[] = {
        {0, {0, 0}},    {540, {9, 0}},   {1019, {16, 59}}, {1439, {23, 59}},
        {1440, {0, 0}}, {1510, {0, 10}}, {-30, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeOfDay(c.minutes), c.shown) << c.minutes;
    }
    EXPECT_EQ(minutesAfterMidnight({0, 0}), 0);  // an end picked at 00:00 is 0, never 1440
    EXPECT_EQ(minutesAfterMidnight({23, 59}), 1439);
    EXPECT_EQ(minutesAfterMidnight({17, 30}), 1050);
}

TEST(ScheduleDays, TogglesStoreEveryDayAsEmpty) {
    ScheduleWindow every;
    EXPECT_EQ(toggledDays(every, 4), (std::set<int>{1, 2, 3, 5, 6, 7}));
    ScheduleWindow six;
    six.days = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(toggledDays(six, 4), std::set<int>{});
    ScheduleWindow wednesday;
    wednesday.days = {4};
    EXPECT_EQ(toggledDays(wednesday, 4), std::nullopt);  // the last day stays
    EXPECT_EQ(toggledDays(wednesday, 2), (std::set<int>{2, 4}));
    EXPECT_EQ(toggledDays(every, 0), std::nullopt);
    EXPECT_EQ(toggledDays(every, 8), std::nullopt);
}

TEST(ScheduleDays, WeekdayNamesStartOnSunday) {
    const auto names = WeekdayNames::forLocale("en_US");
    EXPECT_EQ(names.veryShort[0], "S");
    EXPECT_EQ(names.veryShort[1], "M");
    EXPECT_EQ(names.full[0], "Sunday");
    EXPECT_EQ(names.full[6], "Saturday");
}

TEST_F(Schedules, NewWindowsAndTheLimitOfFour) {
    RulesModel& m = open();
    m.pick("learning");
    EXPECT_EQ(m.schedules().note().text,
              "This Focus runs only when you pick it. Give it a schedule and Focus switches to it "
              "on its own \u2014 a deliberate hour for something you would rather not decide "
              "about in the moment. A timed Focus cut short by a quit or crash comes back on its "
              "own until its time is up.");
    m.schedules().add();
    const auto rows = m.schedules().rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].window.start, 1380);
    EXPECT_EQ(rows[0].window.end, 1440);
    EXPECT_TRUE(rows[0].window.days.empty());
    EXPECT_EQ(rows[0].from, (TimeOfDay{23, 0}));
    EXPECT_EQ(rows[0].to, (TimeOfDay{0, 0}));
    for (const auto& day : rows[0].days) EXPECT_TRUE(day.on);
    EXPECT_EQ(rows[0].days[0].symbol, "S");
    EXPECT_EQ(rows[0].days[3].fullName, "Wednesday");
    EXPECT_EQ(intent().mode("learning")->schedule.size(), 1u);
    EXPECT_FALSE(m.schedules().note().feedback);

    while (m.schedules().canAdd()) m.schedules().add();
    EXPECT_EQ(intent().mode("learning")->schedule.size(), 4u);
    m.schedules().add();
    EXPECT_EQ(intent().mode("learning")->schedule.size(), 4u);
    m.schedules().remove(m.schedules().rows()[1].window.id);
    EXPECT_TRUE(m.schedules().canAdd());
    EXPECT_EQ(rulesChanged, 0);
}

TEST_F(Schedules, EditsOfAnOpenNineToFiveWindow) {
    // Friday at noon, inside 09:00–17:00 on every day.
    struct Case {
        const char* what;
        std::optional<TimeOfDay> start;
        std::optional<TimeOfDay> end;
        bool stored;
    };
    const Case cases[] = {
        {"end earlier", std::nullopt, TimeOfDay{16, 0}, true},
        {"end later", std::nullopt, TimeOfDay{18, 0}, false},
        {"start earlier", TimeOfDay{8, 0}, std::nullopt, false},
        {"start later", TimeOfDay{10, 0}, std::nullopt, true},
        {"same length", TimeOfDay{9, 0}, std::nullopt, true},
        {"end at midnight runs overnight: longer", std::nullopt, TimeOfDay{0, 0}, false},
    };
    const std::string refusal =
        "This schedule is open right now, so it can be shortened but not extended. Lengthen it "
        "once it has closed.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        RulesModel& m = open();
        m.schedules().add();
        auto window = intent().mode("work")->schedule[0];
        window.start = 540;
        window.end = 1020;
        intent().setSchedule({window}, "work");
        ASSERT_TRUE(m.schedules().rows()[0].open);
        if (c.start) m.schedules().setStart(window.id, *c.start);
        if (c.end) m.schedules().setEnd(window.id, *c.end);
        const auto& stored = intent().mode("work")->schedule[0];
        if (c.stored) {
            EXPECT_EQ(m.schedules().feedback(), std::nullopt);
            if (c.start) {
                EXPECT_EQ(stored.start, minutesAfterMidnight(*c.start));
            }
            if (c.end) {
                EXPECT_EQ(stored.end, minutesAfterMidnight(*c.end));
            }
        } else {
            EXPECT_EQ(stored, window);
            EXPECT_EQ(m.schedules().feedback(), refusal);
            EXPECT_EQ(m.schedules().note(), (FormNote{refusal, true}));
            EXPECT_EQ(m.schedules().rows()[0].to, (TimeOfDay{17, 0}));  // the field shows 17:00
        }
        EXPECT_EQ(rulesChanged, 0);
    }
}

TEST_F(Schedules, FeedbackClearsOnTheNextStoredEditOrRemoval) {
    RulesModel& m = open();
    m.schedules().add();
    auto window = intent().mode("work")->schedule[0];
    window.start = 540;
    window.end = 1020;
    intent().setSchedule({window}, "work");
    m.schedules().setEnd(window.id, {18, 0});
    ASSERT_TRUE(m.schedules().feedback());
    m.schedules().setEnd(window.id,
                         {17, 0});  // a field left unchanged is no edit: the refusal stays
    EXPECT_TRUE(m.schedules().feedback());
    m.schedules().add();  // adding leaves it
    EXPECT_TRUE(m.schedules().feedback());
    m.pick("surf");  // so does another Focus
    EXPECT_TRUE(m.schedules().feedback());
    m.pick("work");
    m.schedules().toggleDay(window.id, 4);  // a weekday of an open window: same length, stored
    EXPECT_FALSE(m.schedules().feedback());
    EXPECT_EQ(intent().mode("work")->schedule[0].days, (std::set<int>{1, 2, 3, 5, 6, 7}));
    m.schedules().setEnd(window.id, {18, 0});
    m.schedules().remove(window.id);  // removal is never refused
    EXPECT_FALSE(m.schedules().feedback());
    EXPECT_EQ(intent().mode("work")->schedule.size(), 1u);
    EXPECT_EQ(
        m.schedules().note().text.rfind("Focus switches to this Focus inside the schedule", 0), 0u);
}

TEST_F(Schedules, AClosedWindowMayGrowAndDayEdgesHold) {
    RulesModel& m = open();
    m.schedules().add();
    auto window = intent().mode("work")->schedule[0];
    window.start = 540;
    window.end = 1020;
    window.days = {2};  // Mondays; today is a Friday
    intent().setSchedule({window}, "work");
    EXPECT_FALSE(m.schedules().rows()[0].open);
    m.schedules().setEnd(window.id, {18, 0});
    EXPECT_EQ(intent().mode("work")->schedule[0].end, 1080);
    m.schedules().toggleDay(window.id, 2);  // the last day cannot go
    EXPECT_EQ(intent().mode("work")->schedule[0].days, std::set<int>{2});
    EXPECT_FALSE(m.schedules().feedback());
}

TEST_F(Schedules, OvernightWindowIsOpenAfterMidnight) {
    RulesModel& m = open();
    m.schedules().add();
    auto window = intent().mode("work")->schedule[0];
    window.start = 1320;  // 22:00 to 02:00, Fridays only
    window.end = 120;
    window.days = {6};
    intent().setSchedule({window}, "work");
    struct Case {
        int day, hour, minute;
        bool open;
    };
    const Case cases[] = {
        {15, 12, 0, false}, {15, 22, 30, true},  {16, 1, 0, true},
        {16, 2, 0, false},  {16, 22, 30, false},
    };
    for (const auto& c : cases) {
        loop.advanceTo(calendar.date(2027, 1, c.day, c.hour, c.minute));
        EXPECT_EQ(m.schedules().rows()[0].open, c.open) << c.day << " " << c.hour;
    }
}

TEST_F(Schedules, RestPickerExcludesTheEditedFocusAndShowsAMissingRest) {
    RulesModel& m = open();
    m.pick("learning");
    const auto choices = m.rest().choices();
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0], (FocusRest::Choice{"", "Nothing \u00B7 Always on only"}));
    for (const auto& c : choices) EXPECT_NE(c.tag, "learning");
    EXPECT_EQ(m.rest().selection(), "");

    m.rest().choose("surf");
    EXPECT_EQ(intent().mode("learning")->restModeID, "surf");
    EXPECT_EQ(m.rest().selection(), "surf");
    m.rest().choose("");
    EXPECT_EQ(intent().mode("learning")->restModeID, std::nullopt);

    // The rest Focus is deleted elsewhere: the stored id stays, the picker shows what applies.
    m.rest().choose("surf");
    intent().deleteMode("surf");
    EXPECT_EQ(intent().mode("learning")->restModeID, "surf");
    EXPECT_EQ(m.rest().selection(), "");
    EXPECT_EQ(rulesChanged, 0);
}

}  // namespace
}  // namespace lumivex::rules
