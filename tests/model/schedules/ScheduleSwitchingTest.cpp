#include <gtest/gtest.h>

#include <memory>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex {
namespace {

ScheduleWindow window(int n, std::int64_t start, std::int64_t end, std::set<int> days = {}) {
    const auto id = Uuid::parse("00000000-0000-0000-0000-00000000000" + std::to_string(n));
    return ScheduleWindow{*id, std::move(days), start, end};
}

class ScheduleSwitching : public ::testing::Test {
  protected:
    Intent& launch() {
        intent_ = std::make_unique<Intent>(defaults, clock, english);
        return *intent_;
    }
    // 15 January 2027 (a Friday) at the given minute after midnight, UTC.
    Date at(int minutes, int day = 15) const {
        return calendar.date(2027, 1, day, minutes / 60, minutes % 60);
    }
    std::optional<std::string> base() const {
        return defaults.string(Intent::Keys::baseGuardModeID);
    }

    MemoryDefaults defaults;
    VirtualClock clock;
    CatalogLocalizer english;
    Calendar calendar{"UTC"};

  private:
    std::unique_ptr<Intent> intent_;
};

TEST_F(ScheduleSwitching, Lengths) {
    EXPECT_EQ(Intent::scheduleLength(window(1, 540, 1020)), 480);
    EXPECT_EQ(Intent::scheduleLength(window(1, 1320, 360)), 480);
    EXPECT_EQ(Intent::scheduleLength(window(1, 480, 480)), 1440);
    // Stored windows may hold anything; the length saturates instead of overflowing.
    EXPECT_EQ(Intent::scheduleLength(window(1, INT64_MIN, INT64_MAX)), INT64_MAX);
    EXPECT_EQ(Intent::scheduleLength(window(1, INT64_MAX, INT64_MIN)), INT64_MIN);
}

TEST_F(ScheduleSwitching, AnOpenWindowMayBeShortenedButNotLengthened) {
    const auto open = window(1, 540, 1020);
    const Date noon = at(720);
    const auto refusal = Intent::scheduleEdit(window(1, 540, 1080), open, noon, calendar, english);
    EXPECT_EQ(refusal,
              "This schedule is open right now, so it can be shortened but not extended. "
              "Lengthen it once it has closed.");
    EXPECT_EQ(Intent::scheduleEdit(window(1, 600, 1020), open, noon, calendar, english),
              std::nullopt);
    EXPECT_EQ(Intent::scheduleEdit(window(1, 0, 480, {2}), open, noon, calendar, english),
              std::nullopt);  // same length, another hour and day
    // Not open now: any edit.
    EXPECT_EQ(Intent::scheduleEdit(window(1, 0, 0), open, at(1100), calendar, english),
              std::nullopt);
    // An overnight window open after midnight.
    EXPECT_TRUE(Intent::scheduleEdit(window(1, 1320, 420), window(1, 1320, 360), at(60), calendar,
                                     english));
}

TEST_F(ScheduleSwitching, EntersRemembersTheBaseAndComesBack) {
    Intent& intent = launch();
    intent.setSchedule({window(1, 540, 1020)}, "deep-focus");
    ASSERT_EQ(intent.activeModeID(), "work");

    intent.applySchedule(at(500), calendar);
    EXPECT_EQ(intent.activeModeID(), "work");
    EXPECT_EQ(base(), std::nullopt);

    intent.applySchedule(at(540), calendar);
    EXPECT_EQ(intent.activeModeID(), "deep-focus");
    EXPECT_EQ(intent.mode("deep-focus")->lastUsedAt, at(540));
    EXPECT_EQ(base(), "work");

    // The person picks another mode; the switch leaves it while the window stays open.
    intent.selectMode("surf", at(600));
    intent.applySchedule(at(620), calendar);
    intent.applySchedule(at(1019), calendar);
    EXPECT_EQ(intent.activeModeID(), "surf");

    intent.applySchedule(at(1020), calendar);
    EXPECT_EQ(intent.activeModeID(), "work");
    EXPECT_EQ(intent.enteredScheduleWindowID(), std::nullopt);
    EXPECT_EQ(base(), "work");  // kept after the window closed

    // Outside every window and none entered: nothing happens.
    intent.selectMode("learning", at(1030));
    intent.applySchedule(at(1040), calendar);
    EXPECT_EQ(intent.activeModeID(), "learning");
}

TEST_F(ScheduleSwitching, OvernightAndAllDayWindows) {
    Intent& intent = launch();
    intent.setSchedule({window(1, 1320, 360, {6})}, "surf");  // Friday 22:00 to Saturday 06:00
    intent.applySchedule(at(1319), calendar);
    EXPECT_EQ(intent.activeModeID(), "work");
    intent.applySchedule(at(1320), calendar);
    EXPECT_EQ(intent.activeModeID(), "surf");
    intent.applySchedule(at(300, 16), calendar);  // Saturday 05:00, still Friday's window
    EXPECT_EQ(intent.activeModeID(), "surf");
    intent.applySchedule(at(360, 16), calendar);
    EXPECT_EQ(intent.activeModeID(), "work");

    intent.setSchedule({window(2, 480, 480)}, "learning");  // 24 hours from 08:00
    intent.applySchedule(at(479), calendar);
    EXPECT_EQ(intent.activeModeID(), "learning");
    const auto open = intent.scheduled(at(479), calendar);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->mode->id, "learning");
    EXPECT_EQ(open->window->id, window(2, 0, 0).id);
}

TEST_F(ScheduleSwitching, TheEarlierModeWinsWhenTwoWindowsAreOpen) {
    Intent& intent = launch();
    intent.setSchedule({window(1, 600, 700)}, "surf");
    intent.setSchedule({window(2, 500, 800), window(3, 550, 650)}, "learning");
    const auto open = intent.scheduled(at(620), calendar);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->mode->id, "learning");  // earlier in the list of modes
    EXPECT_EQ(open->window->id, window(2, 0, 0).id);
    EXPECT_EQ(intent.scheduled(at(900), calendar), std::nullopt);
}

TEST_F(ScheduleSwitching, BackToBackWindowsKeepTheFirstBase) {
    Intent& intent = launch();
    intent.selectMode("surf", at(0));
    intent.setSchedule({window(1, 540, 600)}, "deep-focus");
    intent.setSchedule({window(2, 600, 660)}, "learning");
    intent.applySchedule(at(545), calendar);
    EXPECT_EQ(intent.activeModeID(), "deep-focus");
    intent.applySchedule(at(600), calendar);
    EXPECT_EQ(intent.activeModeID(), "learning");
    EXPECT_EQ(base(), "surf");
    intent.applySchedule(at(660), calendar);
    EXPECT_EQ(intent.activeModeID(), "surf");
}

TEST_F(ScheduleSwitching, ADeletedBaseLeavesTheScheduledModeSelected) {
    Intent& intent = launch();
    intent.selectMode("surf", at(0));
    intent.setSchedule({window(1, 540, 600)}, "deep-focus");
    intent.applySchedule(at(545), calendar);
    ASSERT_TRUE(intent.deleteMode("surf"));
    intent.applySchedule(at(600), calendar);
    EXPECT_EQ(intent.activeModeID(), "deep-focus");
}

TEST_F(ScheduleSwitching, ARelaunchInsideTheWindowKeepsTheBaseFromBeforeIt) {
    {
        Intent& intent = launch();
        intent.setSchedule({window(1, 540, 1020)}, "deep-focus");
        intent.applySchedule(at(545), calendar);
        ASSERT_EQ(intent.activeModeID(), "deep-focus");
        ASSERT_EQ(base(), "work");
    }
    // The app quits and comes back while the window is open: the scheduled mode is the stored
    // selection, which must not become the base.
    Intent& relaunched = launch();
    ASSERT_EQ(relaunched.activeModeID(), "deep-focus");
    relaunched.applySchedule(at(700), calendar);
    EXPECT_EQ(base(), "work");
    relaunched.applySchedule(at(1020), calendar);
    EXPECT_EQ(relaunched.activeModeID(), "work");

    // A relaunch inside a window whose mode is not the selected one records that selection.
    relaunched.selectMode("surf", at(1030));
    Intent& third = launch();
    third.applySchedule(at(545, 16), calendar);
    EXPECT_EQ(base(), "surf");
    EXPECT_EQ(third.activeModeID(), "deep-focus");
}

}  // namespace
}  // namespace lumivex
