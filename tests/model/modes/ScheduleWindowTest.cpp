#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/model/ScheduleWindow.h"

namespace lumivex {
namespace {

// 2024-01-01 was a Monday (weekday 2).
Date on(const Calendar& calendar, int dayOfJanuary, int hour, int minute, int second = 0) {
    return calendar.date(2024, 1, dayOfJanuary, hour, minute, second);
}

struct Probe {
    int day;  // of January 2024: 1 = Monday … 7 = Sunday
    int hour;
    int minute;
    bool inside;
};

void expectProbes(const ScheduleWindow& window, const Calendar& calendar,
                  const std::vector<Probe>& probes) {
    for (const auto& p : probes) {
        EXPECT_EQ(window.contains(on(calendar, p.day, p.hour, p.minute), calendar), p.inside)
            << "Jan " << p.day << " " << p.hour << ":" << p.minute;
    }
}

TEST(ScheduleWindow, DaytimeWindowOnWeekdays) {
    const Calendar calendar("Europe/Berlin");
    const ScheduleWindow window{Uuid(), {2, 3, 4, 5, 6}, 540, 1020};
    expectProbes(window, calendar,
                 {{1, 9, 0, true},
                  {1, 16, 59, true},
                  {1, 17, 0, false},
                  {1, 8, 59, false},
                  {7, 10, 0, false},
                  {5, 12, 0, true},
                  {6, 12, 0, false}});
    EXPECT_TRUE(window.contains(on(calendar, 1, 16, 59, 59), calendar));  // seconds are ignored
}

TEST(ScheduleWindow, OvernightWindowBelongsToTheDayItOpens) {
    const Calendar calendar = Calendar::utc();
    const ScheduleWindow window{Uuid(), {6}, 1320, 360};  // Friday 22:00 to Saturday 06:00
    expectProbes(window, calendar,
                 {{5, 23, 0, true},
                  {6, 5, 59, true},
                  {6, 6, 0, false},
                  {6, 23, 0, false},
                  {5, 5, 0, false},
                  {5, 22, 0, true},
                  {5, 21, 59, false}});
    // Sunday's window runs into Monday: the previous weekday of Monday is Sunday, of Sunday
    // Saturday.
    const ScheduleWindow sunday{Uuid(), {1}, 1320, 360};
    expectProbes(sunday, calendar, {{1, 3, 0, true}, {7, 23, 30, true}, {7, 3, 0, false}});
}

TEST(ScheduleWindow, EqualStartAndEndCoverADay) {
    const Calendar calendar = Calendar::utc();
    const ScheduleWindow window{Uuid(), {2}, 480, 480};
    expectProbes(window, calendar,
                 {{1, 8, 0, true},
                  {1, 23, 59, true},
                  {2, 0, 0, true},
                  {2, 7, 59, true},
                  {2, 8, 0, false},
                  {1, 7, 59, false}});
}

TEST(ScheduleWindow, EmptyDaysMeanEveryDay) {
    const Calendar calendar = Calendar::utc();
    const ScheduleWindow window{Uuid(), {}, 0, 60};
    for (int day = 1; day <= 7; ++day) {
        EXPECT_TRUE(window.contains(on(calendar, day, 0, 30), calendar));
        EXPECT_FALSE(window.contains(on(calendar, day, 1, 0), calendar));
        EXPECT_TRUE(window.runsOn(day));
    }
}

TEST(ScheduleWindow, JsonRoundTripAndRequiredKeys) {
    const ScheduleWindow window{
        *Uuid::parse("0000000A-0000-4000-8000-000000000001"), {7, 2}, 1320, 360};
    const Json encoded = window.toJson();
    EXPECT_EQ(
        json::dump(encoded),
        R"({"days":[2,7],"end":360,"id":"0000000A-0000-4000-8000-000000000001","start":1320})");
    EXPECT_EQ(ScheduleWindow::fromJson(encoded), window);
    EXPECT_EQ(
        ScheduleWindow::fromJson(Json::parse(
            R"({"days":[2,2,7],"end":360,"id":"0000000a-0000-4000-8000-000000000001","start":1320})")),
        window);
    for (const char* key : {"id", "days", "start", "end"}) {
        Json broken = encoded;
        broken.erase(key);
        EXPECT_EQ(ScheduleWindow::fromJson(broken), std::nullopt) << key;
    }
    Json badDay = encoded;
    badDay["days"] = Json::array({2, "Monday"});
    EXPECT_EQ(ScheduleWindow::fromJson(badDay), std::nullopt);
    badDay["days"] = Json::array({2.5});
    EXPECT_EQ(ScheduleWindow::fromJson(badDay), std::nullopt);
}

TEST(GuardMode, ScheduledWindowIsTheFirstContainingOne) {
    const Calendar calendar = Calendar::utc();
    GuardMode mode;
    mode.schedule = {{*Uuid::parse("00000000-0000-4000-8000-000000000001"), {3}, 540, 600},
                     {*Uuid::parse("00000000-0000-4000-8000-000000000002"), {2}, 540, 1020},
                     {*Uuid::parse("00000000-0000-4000-8000-000000000003"), {}, 0, 1440}};
    EXPECT_EQ(mode.scheduledWindow(on(calendar, 1, 9, 30), calendar), &mode.schedule[1]);
    EXPECT_EQ(mode.scheduledWindow(on(calendar, 2, 9, 30), calendar), &mode.schedule[0]);
    EXPECT_EQ(mode.scheduledWindow(on(calendar, 3, 20, 0), calendar), &mode.schedule[2]);
    mode.schedule.pop_back();
    EXPECT_EQ(mode.scheduledWindow(on(calendar, 3, 20, 0), calendar), nullptr);
}

}  // namespace
}  // namespace lumivex
