#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumivex/platform/time/Calendar.h"
#include "lumivex/theme/Theme.h"

namespace lumivex::Theme {
namespace {

TEST(MixHex, MixesChannelByChannelRoundingHalvesAwayAndHoldsEachChannel) {
    struct Case {
        std::uint32_t a, b;
        float t;
        std::uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 0.5f, 0x808080},  // 127.5 goes to 128
        {0x000000, 0xFFFFFF, 0, 0x000000},
        {0x000000, 0xFFFFFF, 1, 0xFFFFFF},
        {0x102030, 0x302010, 0.5f, 0x202020},
        // Outside 0…1 each channel stops at 0 or 255 instead of carrying into its neighbour.
        {0x00FF00, 0xFF0000, 2, 0xFF0000},
        {0x80FF00, 0xFF8000, 2, 0xFF0100},
        {0x00FF80, 0x80FF00, -1, 0x00FFFF},
        {0x123456, 0x654321, nan, 0x123456},
        // Only the low 24 bits are read; the result's top byte is 0.
        {0xFF000000, 0xAAFFFFFF, 0.5f, 0x808080},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mixHex(c.a, c.b, c.t), c.expected) << std::hex << c.a << " " << c.b << " " << c.t;
    }
}

TEST(DiurnalBand, KeyframesAndTheirEdges) {
    EXPECT_EQ(diurnalBand(12), kDayBand);
    EXPECT_EQ(diurnalBand(5), kNightBand);  // the earlier pair (0, 5) at fraction 1
    EXPECT_EQ(diurnalBand(6.5), kDawnBand);
    EXPECT_EQ(diurnalBand(8), kDayBand);
    EXPECT_EQ(diurnalBand(18.5), kDuskBand);
    EXPECT_EQ(diurnalBand(0), kNightBand);
    EXPECT_EQ(diurnalBand(24), kNightBand);
    EXPECT_EQ(diurnalBand(25), diurnalBand(1));
    EXPECT_EQ(diurnalBand(48 + 7.2), diurnalBand(7.2));
    EXPECT_EQ(diurnalBand(-1), kNightBand);
    EXPECT_EQ(diurnalBand(-13), kNightBand);
    EXPECT_EQ(diurnalBand(std::nan("")), kNightBand);
    EXPECT_EQ(diurnalBand(std::numeric_limits<double>::infinity()), kNightBand);
}

TEST(DiurnalBand, MidpointBetweenNightAndDawn) {
    // 5.75: t = 0.5, smoothstep 0.5.
    const DiurnalBand b = diurnalBand(5.75);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.grounds[i], mixHex(kNightBand.grounds[i], kDawnBand.grounds[i], 0.5f));
    }
    // 070A0D and 4A5868: 0x07+0x4A = 81 → 40.5 → 41 (0x29); 0x0A+0x58 = 98 → 49; 0x0D+0x68 = 117
    // → 58.5 → 59.
    EXPECT_EQ(b.grounds[0], 0x29313Bu);
    EXPECT_FLOAT_EQ(b.tone, 0.27f);
    EXPECT_FLOAT_EQ(b.nightness, 0.65f);
    EXPECT_FLOAT_EQ(b.daylight, 0.175f);
    EXPECT_FLOAT_EQ(b.duskWarmth, 0.45f);
}

TEST(DiurnalBand, LerpHoldsTheColoursButNotTheWeights) {
    const DiurnalBand b = DiurnalBand::lerp(kNightBand, kDayBand, 2);
    EXPECT_EQ(b.grounds, kDayBand.grounds);
    EXPECT_FLOAT_EQ(b.daylight, 2.0f);
}

TEST(DiurnalHour, HourAndMinuteInTheCalendarsZoneAcrossTheDayAndClockChanges) {
    const Calendar berlin("Europe/Berlin");
    struct Case {
        Date at;
        double hour;
    };
    const Case cases[] = {
        {berlin.date(2027, 6, 1, 0, 0), 0},
        {berlin.date(2027, 6, 1, 14, 45), 14.75},
        {berlin.date(2027, 6, 1, 23, 59, 59), 23 + 59 / 60.0},
        // Spring forward: 02:00 local becomes 03:00; 01:59:59 UTC+1 is followed by 03:00 UTC+2.
        {berlin.date(2027, 3, 28, 1, 30), 1.5},
        {berlin.date(2027, 3, 28, 1, 30) + 3600, 3.5},
        // Fall back: 02:30 comes twice, an hour apart.
        {Calendar::utc().date(2027, 10, 31, 0, 30), 2.5},  // 02:30 CEST
        {Calendar::utc().date(2027, 10, 31, 1, 30), 2.5},  // 02:30 CET
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(diurnalHour(c.at, berlin), c.hour) << c.at.unixSeconds();

    // The same instant in two zones.
    const Date noonUtc = Calendar::utc().date(2027, 6, 1, 12, 0);
    EXPECT_DOUBLE_EQ(diurnalHour(noonUtc, Calendar("Asia/Kolkata")), 17.5);
    EXPECT_EQ(diurnalBand(diurnalHour(noonUtc, Calendar("Pacific/Auckland"))), kNightBand);
}

TEST(ShaderColour, SrgbToLinear) {
    const auto white = shaderGround(0xFFFFFF);
    for (float c : white) EXPECT_FLOAT_EQ(c, 1.0f);
    const auto grey = shaderGround(0x808080);
    for (float c : grey) EXPECT_NEAR(c, 0.2159f, 1e-4);
    const auto black = shaderGround(0x000000);
    for (float c : black) EXPECT_EQ(c, 0.0f);
    // The linear segment below 0.04045.
    EXPECT_FLOAT_EQ(linearFromSrgb(0.04f), 0.04f / 12.92f);
    // Opacity is dropped.
    EXPECT_EQ(shaderRGB(HexColor{0x808080, 0.2f}), grey);
}

TEST(ThemeColors, ResolvePerAppearance) {
    EXPECT_EQ(ink900.resolved(Appearance::light).rgb, 0xE8E8EAu);
    EXPECT_EQ(ink900.resolved(Appearance::dark).rgb, 0x0A0A0Cu);
    EXPECT_EQ(ruleStrong.resolved(Appearance::dark), (HexColor{0xF3F0E8, 0.42f}));
    EXPECT_EQ(keycapLine.light, keycapLine.dark);
}

TEST(CategoryLook, TableByExactDisplayNameWithFallback) {
    struct Case {
        const char* name;
        const char* icon;
        ThemeColor color;
    };
    const Case cases[] = {
        {"Social Media", "bubble.left.and.bubble.right", dyn(0x176E4C, 0x7FC8A9)},
        {"Movies & TV", "play.rectangle", dyn(0xA63D5C, 0xE59BB0)},
        {"Games & Gaming", "gamecontroller", catGaming},
        {"News & Media", "newspaper", dyn(0x5F4C9B, 0xB9A7D9)},
        {"Shopping", "cart", dyn(0x855312, 0xE0B978)},
        {"Sports", "sportscourt", dyn(0x2A6491, 0x8FBFE0)},
        {"Adult", "eye.slash", catAdult},
        {"Gambling", "dice", catGambling},
        {"adult", "scope", textTer},
        {"Blocked site", "scope", textTer},
        {"", "scope", textTer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(categoryIcon(c.name), c.icon) << c.name;
        EXPECT_EQ(categoryColor(c.name), c.color) << c.name;
    }
}

TEST(Motion, CurvesRunFromZeroToOneAndEase) {
    const TimingCurve enter{0.22, 1.0, 0.36, 1.0};
    EXPECT_EQ(enter.progress(0), 0);
    EXPECT_EQ(enter.progress(1), 1);
    EXPECT_EQ(enter.progress(-3), 0);
    EXPECT_EQ(enter.progress(7), 1);
    EXPECT_EQ(enter.progress(std::nan("")), 0);
    EXPECT_GT(enter.progress(0.25), 0.6);  // an ease-out is well ahead early on
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double p = enter.progress(i / 100.0);
        EXPECT_GE(p, last - 1e-9);
        last = p;
    }
    EXPECT_NEAR(TimingCurve::linear().progress(0.3), 0.3, 1e-9);
    EXPECT_LT((TimingCurve{0.4, 0.0, 1.0, 1.0}).progress(0.25), 0.1);  // an ease-in starts slowly
}

TEST(Motion, TransitionsTravelBetweenTheirStateAndTheIdentity) {
    const Transition sheet = Motion::sheet(false);
    EXPECT_EQ(sheet.insertion.travel, (Travel{0, 16, 0, 0.985}));
    EXPECT_EQ(sheet.insertion.stateAt(0, true), sheet.insertion.travel);
    EXPECT_EQ(sheet.insertion.stateAt(0.46, true), Travel::identity());
    EXPECT_EQ(sheet.removal.stateAt(0, false), Travel::identity());
    EXPECT_EQ(sheet.removal.stateAt(0.22, false), (Travel{0, 8, 0, 0.99}));

    // Rows enter 0.06 s apart after the base delay; under Reduce Motion they only fade.
    EXPECT_DOUBLE_EQ(Motion::line(0, 0.1, false).insertion.delay, 0.1);
    EXPECT_DOUBLE_EQ(Motion::line(3, 0.1, false).insertion.delay, 0.28);
    const Transition calm = Motion::line(3, 0.1, true);
    EXPECT_DOUBLE_EQ(calm.insertion.delay, 0.28);
    EXPECT_EQ(calm.insertion.travel, (Travel{0, 0, 0, 1}));
    EXPECT_NEAR(calm.insertion.stateAt(0.28 + 0.1, true).opacity, 0.5, 1e-9);
    // Before its delay a row stays at its travel state.
    EXPECT_EQ(Motion::line(3, 0.1, false).insertion.stateAt(0.2, true), (Travel{0, 8, 6, 1}));

    EXPECT_DOUBLE_EQ(Motion::titleTurn(false).insertion.delay, 0.15);
    EXPECT_DOUBLE_EQ(Motion::titleTurn(true).insertion.delay, 0.14);
    EXPECT_DOUBLE_EQ(Motion::titleTurn(true).removal.duration, 0.14);
}

TEST(Motion, LauncherEasesInAndOutAndHighlightsStopUnderReduceMotion) {
    const Timing launcher = Motion::launcher(false);
    EXPECT_DOUBLE_EQ(launcher.duration, 0.28);
    EXPECT_DOUBLE_EQ(Motion::launcher(true).duration, 0.2);
    // Slow at both ends, half way at half time.
    EXPECT_LT(launcher.progressAt(0.07), 0.25);
    EXPECT_NEAR(launcher.progressAt(0.14), 0.5, 1e-6);
    EXPECT_GT(launcher.progressAt(0.21), 0.75);
    EXPECT_EQ(launcher.progressAt(-1), 0);
    EXPECT_EQ(launcher.progressAt(0.3), 1);
    // The highlight eases out: quick at first.
    EXPECT_GT(Motion::highlight(false).progressAt(0.03), 0.25);
    // Under Reduce Motion it is already there.
    EXPECT_EQ(Motion::highlight(true).progressAt(0), 1);
}

TEST(Fonts, RolesKeepTheirSizesWeightsAndTheSerifFace) {
    EXPECT_EQ(Serif::noticeHeadline.design, FontDesign::serif);
    EXPECT_EQ(Serif::noticeHeadline.pointSize, 104);
    EXPECT_TRUE(Serif::panelTitle.liningFigures);
    EXPECT_EQ(Sans::primary.weight, FontWeight::semibold);
    EXPECT_TRUE(Sans::chip.monospacedDigits);
    EXPECT_FALSE(Sans::body.monospacedDigits);
    EXPECT_EQ(Sans::key.design, FontDesign::monospaced);
    EXPECT_FALSE(kSerifFamily.empty());
}

}  // namespace
}  // namespace lumivex::Theme
