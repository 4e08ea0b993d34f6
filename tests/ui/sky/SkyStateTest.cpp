#include <gtest/gtest.h>

#include "lumivex/ui/sky/SkyState.h"

// The sky's frame-rate rule, clock and buffers in virtual media time.

namespace lumivex::ui {
namespace {

constexpr Size kView{1440, 900};
constexpr Size kPixels{1440, 900};

class SkyStateTest : public ::testing::Test {
  protected:
    VirtualClock media;
    SkyClock clock;
    SkyState state{media, clock};

    SkyBuffers frame() { return state.frame(kView, kPixels, HeroSky::dayLook); }
    void at(double seconds) { media.setElapsed(seconds); }
    static float time(const SkyBuffers& b) { return b.uniforms.slots[0][2]; }
    static float seed(const SkyBuffers& b) { return b.uniforms.slots[7][2]; }
};

TEST_F(SkyStateTest, RunsAtTenFramesASecondAndSixtyWhileALayoutChangeSettles) {
    at(100);
    EXPECT_EQ(state.cadence(), (SkyCadence{10, false}));
    struct Change {
        const char* what;
        std::function<bool(SkyState&)> apply;
    };
    const Change changes[] = {
        {"pane",
         [](SkyState& s) {
             return s.setPane(Rect{300, 0, 800, 600});
         }},
        {"moon frame",
         [](SkyState& s) {
             return s.setMoonFrame(Rect{10, 10, 50, 50});
         }},
        {"open", [](SkyState& s) { return s.setOpen(1); }},
        {"scene",
         [](SkyState& s) {
             return s.setScene(SkyScene{0.5, std::nullopt, std::nullopt, 0});
         }},
    };
    double t = 100;
    for (const auto& change : changes) {
        at(t);
        EXPECT_FALSE(change.apply(state)) << change.what << ": a running sky needs no extra redraw";
        EXPECT_EQ(state.cadence(), (SkyCadence{60, false})) << change.what;
        at(t + 0.449);
        frame();
        EXPECT_EQ(state.cadence().framesPerSecond, 60) << change.what;
        at(t + 0.45);
        frame();  // settling ends at the first frame at or after the deadline
        EXPECT_EQ(state.cadence(), (SkyCadence{10, false})) << change.what;
        EXPECT_EQ(state.settleDeadline(), 0);
        t += 10;
    }
    at(t);
    EXPECT_FALSE(state.setOpen(1)) << "an unchanged value changes nothing";
    EXPECT_EQ(state.cadence().framesPerSecond, 10);
}

TEST_F(SkyStateTest, ReduceMotionStandsStillExceptWhileSettlingWithFixedTimeAndSeed) {
    at(5);
    EXPECT_TRUE(state.setReduceMotion(true));
    EXPECT_EQ(state.cadence(), (SkyCadence{10, true}));
    EXPECT_TRUE(state.setCover(0.3f)) << "a still sky redraws on request";
    EXPECT_TRUE(state.setPane(Rect{0, 0, 500, 500}));
    EXPECT_EQ(state.cadence(), (SkyCadence{60, false}));
    for (double dt : {0.1, 0.3, 0.5, 3.0}) {
        at(5 + dt);
        const SkyBuffers b = frame();
        EXPECT_FLOAT_EQ(time(b), 21.0f);
        EXPECT_FLOAT_EQ(seed(b), 0.37f);
        EXPECT_FLOAT_EQ(b.uniforms.slots[7][3], 1.0f);
    }
    EXPECT_EQ(state.cadence(), (SkyCadence{10, true}));
    EXPECT_DOUBLE_EQ(clock.skyTime(), 0) << "the clock stands while motion is reduced";
}

TEST_F(SkyStateTest, ClockAdvancesByRealTimeCappedAtHalfASecondAndSharedBetweenViews) {
    SkyState other(media, clock);
    at(10);
    frame();
    at(10.1);
    other.frame(kView, kPixels, HeroSky::nightLook);
    at(10.2);
    frame();
    at(10.3);
    other.frame(kView, kPixels, HeroSky::nightLook);
    EXPECT_NEAR(clock.skyTime(), 0.3, 1e-9) << "two views drawing in turn advance one clock";
    at(13.3);
    const SkyBuffers b = frame();
    EXPECT_NEAR(clock.skyTime(), 0.8, 1e-9) << "a 3 s gap counts as 0.5 s";
    EXPECT_NEAR(time(b), 0.8, 1e-6);
    EXPECT_NEAR(seed(b), std::fmod(0.8 * 60, 997), 1e-4);
}

TEST_F(SkyStateTest, PauseHoldsTheSeedAndNeverAddsThePausedTime) {
    at(1);
    frame();
    at(1.2);
    const float liveSeed = seed(frame());
    EXPECT_TRUE(state.setHostPaused(true));
    EXPECT_TRUE(state.cadence().still);
    at(1.3);
    EXPECT_TRUE(state.setAureole(0.5f));
    const SkyBuffers paused = frame();
    EXPECT_FLOAT_EQ(seed(paused), liveSeed);
    EXPECT_NEAR(time(paused), 0.2, 1e-6);
    at(1.4);
    EXPECT_FALSE(state.setHostPaused(false));
    EXPECT_FALSE(state.cadence().still);
    at(1.45);  // the first frame after the pause starts the clock again
    frame();
    EXPECT_NEAR(clock.skyTime(), 0.2, 1e-9);
    at(1.55);
    frame();
    EXPECT_NEAR(clock.skyTime(), 0.3, 1e-9);
}

TEST_F(SkyStateTest, MoonFrameWinsOverPaneOpenAndPullBackAndNoSheltersAreMarkedUnused) {
    at(0);
    state.setPane(Rect{200, 0, 1240, 900});
    state.setOpen(1);
    state.setScene(SkyScene{0.8, std::nullopt, std::nullopt, 0});
    state.setMoonFrame(Rect{100, 90, 200, 200});
    const SkyBuffers b = frame();
    EXPECT_FLOAT_EQ(b.uniforms.slots[5][0], float(200.0 / 1440));
    EXPECT_FLOAT_EQ(b.uniforms.slots[5][1], float(190.0 / 900));
    EXPECT_FLOAT_EQ(b.uniforms.slots[5][2], float(100.0 / 900));
    for (std::size_t i = 8; i < 12; ++i)
        EXPECT_EQ(b.uniforms.slots[i], HeroSkyUniforms::unusedShelter);
    EXPECT_EQ(b.palette, HeroSky::dayLook.palette);
    EXPECT_EQ(b.objects.usedBars().size(), 1u);
}

}  // namespace
}  // namespace lumivex::ui
