#include <gtest/gtest.h>

#include "lumivex/present/home/HomeMotion.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;

TEST(TweenTest, HoldsThroughItsDelayEasesAndRetargetsFromWhereItIs) {
    Tween tween(0);
    tween.retarget(1, 10, {curves::easeOut, 0.4, 0.25});
    EXPECT_EQ(tween.valueAt(10.2), 0) << "still in its delay";
    const double mid = tween.valueAt(10.45);
    EXPECT_GT(mid, 0.5) << "ease-out is past half way at half time";
    EXPECT_LT(mid, 1);
    EXPECT_TRUE(tween.runningAt(10.6));
    EXPECT_EQ(tween.valueAt(10.65), 1);
    EXPECT_FALSE(tween.runningAt(10.65));

    // The same target again does not restart; a new one leaves from the current value.
    tween.jump(0);
    tween.retarget(1, 0, {curves::easeInOut, 1, 0});
    tween.retarget(1, 0.5, {curves::easeInOut, 1, 0});
    EXPECT_DOUBLE_EQ(tween.valueAt(0.5), 0.5);
    tween.retarget(0, 0.5, {curves::easeInOut, 1, 0});
    EXPECT_DOUBLE_EQ(tween.valueAt(0.5), 0.5);
    EXPECT_EQ(tween.valueAt(1.5), 0);
    // A zero duration jumps.
    tween.retarget(1, 2, {curves::easeOut, 0, 0});
    EXPECT_EQ(tween.valueAt(2), 1);
}

}  // namespace
}  // namespace lumivex::testing
