#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivex/theme/SkyLook.h"

namespace lumivex::HeroSky {
namespace {

TEST(SkyLook, KeyframesAndTheirEdges) {
    EXPECT_EQ(look(0), nightLook);
    EXPECT_EQ(look(5), nightLook);
    EXPECT_EQ(look(6.5), duskLook);
    EXPECT_EQ(look(12), dayLook);
    EXPECT_EQ(look(24), nightLook);
    EXPECT_EQ(look(25), look(1));
    EXPECT_EQ(look(-1), nightLook);
    EXPECT_EQ(look(std::nan("")), nightLook);
}

TEST(SkyLook, HalfwayFromDawnToDay) {
    const Look l = look(7.25);  // t = 0.5, s = 0.5
    EXPECT_EQ(l.horizonHex, 0xA79794u);
    EXPECT_NEAR(relativeLuminance(l.horizonHex), 0.325f, 0.001f);
    EXPECT_TRUE(isLight(l));
    EXPECT_FLOAT_EQ(l.daylight, 0.625f);
    EXPECT_FLOAT_EQ(l.palette.shape[1], (4.2f + 2.6f) / 2);
}

TEST(SkyLook, LuminanceAndTheLightThreshold) {
    struct Case {
        std::uint32_t hex;
        float luminance;
    };
    const Case cases[] = {
        {0xFFFFFF, 1.0f},   {0x000000, 0.0f},   {0x161922, 0.0098f},
        {0x875540, 0.120f}, {0xC7D9E7, 0.675f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(relativeLuminance(c.hex), c.luminance, 0.0005f) << std::hex << c.hex;
    EXPECT_FALSE(isLight(nightLook));
    EXPECT_FALSE(isLight(duskLook));  // dusk itself counts as dark
    EXPECT_TRUE(isLight(dayLook));
    // The sky counts as light from about 06:57 to about 18:03.
    EXPECT_FALSE(isLight(look(6 + 55 / 60.0)));
    EXPECT_TRUE(isLight(look(7)));
    EXPECT_TRUE(isLight(look(18)));
    EXPECT_FALSE(isLight(look(18 + 5 / 60.0)));
}

TEST(SkyLook, LerpHoldsItsFraction) {
    EXPECT_EQ(Look::lerp(nightLook, dayLook, 1.5f), dayLook);
    EXPECT_EQ(Look::lerp(nightLook, dayLook, -1), nightLook);
    EXPECT_EQ(Look::lerp(nightLook, dayLook, std::numeric_limits<float>::quiet_NaN()), nightLook);
    Look black = nightLook;
    Look white = nightLook;
    black.zenithHex = 0x000000;
    white.zenithHex = 0xFFFFFF;
    EXPECT_EQ(Look::lerp(black, white, 0.5f).zenithHex, 0x808080u);
}

TEST(SkyLook, PullBackTurnsTheSkyToNight) {
    EXPECT_EQ(pullBackNight(0), 0);
    EXPECT_FLOAT_EQ(pullBackNight(0.275), 0.5f);
    EXPECT_EQ(pullBackNight(0.55), 1);
    EXPECT_EQ(pullBackNight(3), 1);
    EXPECT_EQ(pullBackNight(-1), 0);
    EXPECT_EQ(skyLook(12, 0), dayLook);
    EXPECT_EQ(skyLook(12, 0.275), Look::lerp(dayLook, nightLook, 0.5f));
    EXPECT_EQ(skyLook(12, 1), nightLook);
}

TEST(SkyLook, ProjectionInkOfEqualInksIsUnchanged) {
    for (float t : {0.0f, 0.3f, 1.0f, 7.0f})
        EXPECT_EQ(ProjectionInk::lerp(kNightInk, kDayInk, t), kDayInk);
    const ProjectionInk dark{0x000000, 0x000000, 0x000000};
    EXPECT_EQ(ProjectionInk::lerp(dark, kDayInk, 2).primary, 0xFFFFFFu);
}

TEST(SkyLook, MoonTerms) {
    struct Case {
        double phase;
        bool everMarked;
        float lit, firstLight;
    };
    const Case cases[] = {
        {0.04, true, 0.0225f, 0.5f}, {0.08, true, 0.045f, 1.0f}, {1.0, true, 1.0f, 1.0f},
        {0.0, true, 0.0f, 0.0f},     {1.0, false, 0.0f, 0.0f},   {0.5, false, 0.0f, 0.0f},
        {1.7, true, 1.0f, 1.0f},     {-0.2, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const MoonTerms t = moonTerms(HeroSkyMoonState{c.phase, c.everMarked, false});
        EXPECT_NEAR(t.litFraction, c.lit, 1e-6) << c.phase << c.everMarked;
        EXPECT_NEAR(t.firstLight, c.firstLight, 1e-6) << c.phase << c.everMarked;
    }
}

TEST(SkyLook, MoonStateFromAReading) {
    NurtureMoon::Reading r;
    r.phase = 0.5;
    r.everMarked = true;
    r.fullMonth = false;
    EXPECT_EQ(HeroSkyMoonState::of(r), (HeroSkyMoonState{0.5, true, false}));
}

}  // namespace
}  // namespace lumivex::HeroSky
