#include <gtest/gtest.h>

#include "lumivex/engine/policy/GrantStreakClock.h"

namespace lumivex {
namespace {

Date at(double seconds) {
    return Date::fromUnix(1'800'000'000 + seconds);
}

TEST(GrantStreakClockTest, TypedTierWindowIsFixedAtItsFirstGrant) {
    GrantStreakClock clock;
    struct Step {
        double hours;
        ContinueFriction before;
    };
    const Step steps[] = {
        {0, ContinueFriction::click},
        {5, ContinueFriction::hold},
        {23, ContinueFriction::typed},
        {24 + 1.0 / 3600, ContinueFriction::click},  // 24 h 0 min 1 s: a new window
    };
    for (const auto& step : steps) {
        const Date t = at(step.hours * 3600);
        EXPECT_EQ(frictionFor(clock.currentTypedTierCount(t)), step.before) << step.hours << " h";
        clock.recordGrant(t);
    }
    EXPECT_EQ(clock.typedTierCount, 1);
    EXPECT_EQ(clock.typedTierWindowStartedAt, at((24 + 1.0 / 3600) * 3600));
    // The window's last second still counts, the one after does not.
    GrantStreakClock edge;
    edge.recordGrant(at(0));
    EXPECT_EQ(edge.currentTypedTierCount(at(86400)), 1);
    EXPECT_EQ(edge.currentTypedTierCount(at(86401)), 0);
}

TEST(GrantStreakClockTest, MinutesIndexCountsGrantsWithinAnHourOfEachOther) {
    GrantStreakClock clock;
    clock.recordGrant(at(0));
    clock.recordGrant(at(3600));
    EXPECT_EQ(clock.minutesIndex, 2);
    EXPECT_EQ(clock.currentMinutesIndex(at(7200)), 2);
    EXPECT_EQ(clock.currentMinutesIndex(at(7201)), 0);
    clock.recordGrant(at(7201));
    EXPECT_EQ(clock.minutesIndex, 1);
}

}  // namespace
}  // namespace lumivex
