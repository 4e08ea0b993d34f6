#include <gtest/gtest.h>

#include <limits>

#include "lumivex/engine/ladder/AttentionRun.h"

namespace lumivex {
namespace {

using Strength = AttentionSampleStrength;
using Disposition = AttentionRun::Disposition;

// 2027-01-15T08:00:00Z
const Date kT0 = Date::fromUnix(1'800'000'000);

Date t(double seconds) {
    return kT0 + seconds;
}

class AttentionRunTest : public ::testing::Test {
  protected:
    // A sample captured at `at` and received at once.
    Disposition feed(Strength strength, double at, double interval = 2.0) {
        return run.sample({strength, t(at)}, t(at), interval, calendar);
    }

    Calendar calendar{"UTC"};
    AttentionRun run;
};

TEST_F(AttentionRunTest, StrongStepsAreCappedByTheInterval) {
    struct Case {
        double interval;
        double gap;
        double credited;
    };
    const Case cases[] = {
        {2.0, 10, 6},                 // cap max(2 × 2 + 2, 6) = 6
        {5.0, 10, 10},                // cap 12
        {5.0, 15, 12}, {1.0, 4, 4},   // below the floor of 6 the cap stays 6
        {1.0, 8, 6},   {2.0, -3, 0},  // a capture before the last sample credits nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "interval " << c.interval << " gap " << c.gap);
        AttentionRun r;
        EXPECT_EQ(r.sample({Strength::strong, t(100)}, t(100), c.interval, calendar),
                  Disposition::credited(0));
        EXPECT_EQ(
            r.sample({Strength::strong, t(100 + c.gap)}, t(100 + c.gap), c.interval, calendar),
            Disposition::credited(c.credited));
        EXPECT_DOUBLE_EQ(r.banked, c.credited);
        EXPECT_EQ(r.lastSampleAt, t(100 + c.gap));
        EXPECT_EQ(r.openSince, t(100));
    }
    EXPECT_EQ(AttentionRun::stalenessLimit(2.0), 18);
    EXPECT_EQ(AttentionRun::stepCap(std::numeric_limits<double>::quiet_NaN()), 6);
}

TEST_F(AttentionRunTest, CleanSamplesCloseAfterThreeInARow) {
    EXPECT_EQ(feed(Strength::strong, 0), Disposition::credited(0));
    EXPECT_EQ(feed(Strength::other, 2), Disposition::held());
    EXPECT_EQ(feed(Strength::other, 4), Disposition::held());
    // A weak sample resets the streak and keeps the run fresh.
    EXPECT_EQ(feed(Strength::weak, 6), Disposition::held());
    EXPECT_EQ(run.lastSampleAt, t(6));
    EXPECT_EQ(feed(Strength::other, 8), Disposition::held());
    EXPECT_EQ(feed(Strength::other, 10), Disposition::held());
    EXPECT_TRUE(run.isOpen());
    EXPECT_EQ(feed(Strength::other, 12), Disposition::closed());
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(run.closedAt, t(12));
    EXPECT_EQ(run.lastSampleAt, std::nullopt);
    EXPECT_EQ(run.cleanStreak, 0);

    // Closed: clean and weak samples only settle the run; a weak one never opens it.
    EXPECT_EQ(feed(Strength::other, 14), Disposition::idle());
    EXPECT_EQ(feed(Strength::weak, 16), Disposition::idle());
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(run.lastSettledAt, t(16));

    // The next strong sample reopens it and forgets the close.
    EXPECT_EQ(feed(Strength::strong, 20), Disposition::credited(0));
    EXPECT_EQ(run.openSince, t(20));
    EXPECT_EQ(run.closedAt, std::nullopt);
}

TEST_F(AttentionRunTest, LateSamplesAreStaleAndChangeNothing) {
    feed(Strength::strong, 0);
    const AttentionRun before = run;
    EXPECT_EQ(run.sample({Strength::strong, t(10)}, t(15.001), 2.0, calendar),
              Disposition::stale());
    EXPECT_EQ(run, before);
    EXPECT_EQ(run.sample({Strength::other, t(10)}, t(15.001), 2.0, calendar), Disposition::stale());
    EXPECT_EQ(run.sample({Strength::weak, t(10)}, t(15.001), 2.0, calendar), Disposition::stale());
    EXPECT_EQ(run, before);
    // Five seconds exactly still counts; so does a capture stamped after its receipt.
    EXPECT_EQ(run.sample({Strength::strong, t(10)}, t(15), 2.0, calendar),
              Disposition::credited(6));
    EXPECT_EQ(run.sample({Strength::strong, t(12)}, t(11), 2.0, calendar),
              Disposition::credited(2));
    // A receipt time that is not a number is stale.
    const Date nan = Date::fromUnix(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(run.sample({Strength::strong, t(14)}, nan, 2.0, calendar), Disposition::stale());
}

TEST_F(AttentionRunTest, CleanTimeDrainsBankedTimeNeverBelowZero) {
    feed(Strength::strong, 0);
    for (int i = 1; i <= 5; ++i) feed(Strength::strong, 6.0 * i);
    ASSERT_DOUBLE_EQ(run.banked, 30);
    EXPECT_EQ(run.lastSettledAt, t(30));
    // Twenty seconds of clean time drain 2 s.
    feed(Strength::other, 50);
    EXPECT_DOUBLE_EQ(run.banked, 28);
    // Settling backwards drains nothing.
    run.drainClean(t(40));
    EXPECT_DOUBLE_EQ(run.banked, 28);
    EXPECT_EQ(run.lastSettledAt, t(50));
    run.drainClean(t(1000));
    EXPECT_DOUBLE_EQ(run.banked, 0);

    AttentionRun fresh;
    fresh.drainClean(t(5));
    EXPECT_EQ(fresh.lastSettledAt, t(5));
    EXPECT_DOUBLE_EQ(fresh.banked, 0);
}

TEST(AttentionRunMidnight, BankedTimeClearsAtTheFirstUseOfANewLocalDay) {
    // Berlin is an hour ahead of UTC in January: local midnight is 23:00 UTC.
    const Calendar berlin("Europe/Berlin");
    const Date evening = berlin.date(2027, 1, 15, 23, 59, 40);
    AttentionRun run;
    // The first sample only stamps the day.
    run.sample({Strength::strong, evening}, evening, 2.0, berlin);
    EXPECT_EQ(run.lastMidnightReset, berlin.date(2027, 1, 15));
    run.sample({Strength::strong, evening + 6}, evening + 6, 2.0, berlin);
    run.sample({Strength::strong, evening + 12}, evening + 12, 2.0, berlin);
    EXPECT_DOUBLE_EQ(run.banked, 12);

    // 00:00:04 local: the day changed, so the banked time goes before the step is credited.
    const Date after = evening + 24;
    EXPECT_EQ(run.sample({Strength::strong, after}, after, 2.0, berlin), Disposition::credited(6));
    EXPECT_DOUBLE_EQ(run.banked, 6);
    EXPECT_EQ(run.lastMidnightReset, berlin.date(2027, 1, 16));
    // That is 23:00 UTC.
    EXPECT_EQ(run.lastMidnightReset, Date::fromUnix(1'800'054'000));

    // The tick's upkeep resets too.
    AttentionRun idle = run;
    idle.maintain(berlin.date(2027, 1, 17, 0, 0, 1), 2.0, berlin);
    EXPECT_DOUBLE_EQ(idle.banked, 0);
}

TEST_F(AttentionRunTest, TickClosesStaleRunsAndDrainsClosedOnes) {
    feed(Strength::strong, 0);
    feed(Strength::strong, 6);
    ASSERT_DOUBLE_EQ(run.banked, 6);

    // 18 s after the last sample at interval 2: still open, nothing drained.
    run.maintain(t(24), 2.0, calendar);
    EXPECT_TRUE(run.isOpen());
    EXPECT_DOUBLE_EQ(run.banked, 6);

    // 18.5 s: closed at the tick's time, and draining starts at once from the last settle.
    run.maintain(t(24.5), 2.0, calendar);
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(run.closedAt, t(24.5));
    EXPECT_DOUBLE_EQ(run.banked, 6 - 0.1 * 18.5);
    EXPECT_EQ(run.lastSettledAt, t(24.5));

    // A larger interval widens the limit: 3 × (2 × 5 + 2) = 36 s.
    AttentionRun slow;
    slow.sample({Strength::strong, t(0)}, t(0), 5.0, calendar);
    slow.maintain(t(36), 5.0, calendar);
    EXPECT_TRUE(slow.isOpen());
    slow.maintain(t(36.01), 5.0, calendar);
    EXPECT_FALSE(slow.isOpen());

    // An open run without a last sample (after a suspension) is not closed by the tick.
    AttentionRun suspended;
    suspended.sample({Strength::strong, t(0)}, t(0), 2.0, calendar);
    suspended.lastSampleAt.reset();
    suspended.maintain(t(1000), 2.0, calendar);
    EXPECT_TRUE(suspended.isOpen());
    // Its next strong sample credits a step of 0.
    EXPECT_EQ(suspended.sample({Strength::strong, t(1002)}, t(1002), 2.0, calendar),
              Disposition::credited(0));
}

TEST_F(AttentionRunTest, ResetKeepsBankedTimeAndStamps) {
    feed(Strength::strong, 0);
    feed(Strength::strong, 6);
    feed(Strength::other, 8);
    const auto settled = run.lastSettledAt;
    run.reset();
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(run.closedAt, std::nullopt);
    EXPECT_EQ(run.lastSampleAt, std::nullopt);
    EXPECT_EQ(run.cleanStreak, 0);
    EXPECT_DOUBLE_EQ(run.banked, 6 - 0.2);
    EXPECT_EQ(run.lastSettledAt, settled);
    EXPECT_TRUE(run.lastMidnightReset.has_value());
}

}  // namespace
}  // namespace lumivex
