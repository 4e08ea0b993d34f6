#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumivex/theme/SkyLayout.h"

namespace lumivex::HeroSky {
namespace {

void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6) << what;
}

TEST(MoonRects, ThreeWindowSizes) {
    struct Case {
        Size pane;
        Rect closed, open, openInset, pulled;
    };
    const Case cases[] = {
        // m = 106.4, centre y 186.2; open r = 190 at centre (163.4, 357.2) or x 210 with an
        // inset; pulled back r = 63.84 at centre y 125.4.
        {{1120, 760},
         {453.6, 79.8, 212.8, 212.8},
         {163.4 - 190, 357.2 - 190, 380, 380},
         {20, 357.2 - 190, 380, 380},
         {560 - 63.84, 125.4 - 63.84, 127.68, 127.68}},
        // m = 126; open r = min(1100 / 1.86, 316.8, 225) = 225; inset r = min(540, 288, 225).
        {{1440, 900},
         {594, 94.5, 252, 252},
         {193.5 - 225, 423 - 225, 450, 450},
         {20, 423 - 225, 450, 450},
         {720 - 75.6, 148.5 - 75.6, 151.2, 151.2}},
        // m held to 136; open r = 270.
        {{1920, 1080},
         {824, 264.6 - 136, 272, 272},
         {232.2 - 270, 507.6 - 270, 540, 540},
         {20, 507.6 - 270, 540, 540},
         {960 - 81.6, 178.2 - 81.6, 163.2, 163.2}},
    };
    for (const auto& c : cases) {
        expectRect(closedMoonRect(c.pane), c.closed, "closed");
        expectRect(openMoonRect(c.pane, 0), c.open, "open");
        expectRect(openMoonRect(c.pane, 12), c.openInset, "open with inset");
        expectRect(openMoonRect(c.pane, -5), c.open, "negative inset");
        expectRect(pulledBackMoonRect(c.pane), c.pulled, "pulled back");
        expectRect(moonRect(c.pane, 0, 0, 0), c.closed, "moonRect closed");
        expectRect(moonRect(c.pane, 2, 0, -1), c.open, "moonRect open");
        expectRect(moonRect(c.pane, 0, 0, 1), c.pulled, "moonRect pulled");
        expectRect(moonRect(c.pane, 1, 0, 1), c.pulled, "open, then pulled back whole");
    }
}

TEST(MoonRects, NarrowAndShortPanes) {
    // Under 340 pt (360 with a leading inset) the open moon shrinks to a point, never inside out.
    for (double width : {339.0, 300.0, 0.0, -50.0}) {
        EXPECT_EQ(openMoonRect({width, 760}, 0).size.width, 0) << width;
    }
    EXPECT_EQ(openMoonRect({350, 760}, 10).size.width, 0);
    EXPECT_NEAR(openMoonRect({380, 760}, 10).size.width, 20, 1e-9);
    EXPECT_EQ(openMoonRect({300, 760}, 0).origin.y, 0.47 * 760);
    // A pane 100 high: m = 60, centre y = 86.
    expectRect(closedMoonRect({800, 100}), {340, 26, 120, 120}, "short pane");
    // Halfway open mixes the two.
    const Rect half = moonRect({1120, 760}, 0.5, 0, 0);
    EXPECT_NEAR(half.size.width, (212.8 + 380) / 2, 1e-9);
    // A fraction that is not a number counts as 0.
    expectRect(moonRect({1120, 760}, std::nan(""), 0, std::nan("")), closedMoonRect({1120, 760}),
               "nan");
}

TEST(MoonRects, OnboardingMoonTravelsThenSettles) {
    const Size pane{1000, 800};
    expectRect(onboardingMoonFrame(pane, 0, 0), {140 - 48, 160 - 48, 96, 96}, "start");
    expectRect(onboardingMoonFrame(pane, 1, 0), {720 - 48, 128 - 48, 96, 96}, "end");
    // Halfway: x = 0.25 × 140 + 0.5 × 450 + 0.25 × 720; y = 0.25 × 160 + 0.5 × 96 + 0.25 × 128.
    expectRect(onboardingMoonFrame(pane, 0.5, 0), {440 - 48, 120 - 48, 96, 96}, "halfway");
    for (double progress : {0.0, 0.3, 1.0, 4.0}) {
        expectRect(onboardingMoonFrame(pane, progress, 1), closedMoonRect(pane), "settled");
    }
    expectRect(onboardingMoonFrame(pane, -1, -1), onboardingMoonFrame(pane, 0, 0), "held");
}

// The onboarding moon never stands on the step's words: beside them where a side margin holds
// it, else above them, and a moon clear of them stays on its path.
TEST(MoonRects, OnboardingMoonKeepsOffTheStep) {
    const Rect moon{392, 72, 96, 96};  // step 3's place in a 1000 × 800 pane
    struct Case {
        const char* what;
        Size pane;
        Rect content;
        Rect expected;
    };
    const Case cases[] = {
        {"clear of a short step", {1000, 800}, {150, 300, 700, 200}, moon},
        // 150 of margin holds 96 with 16 on both sides: beside the step, on the moon's side.
        {"beside", {1000, 800}, {150, 60, 700, 900}, {150 - 16 - 96, 72, 96, 96}},
        // 42 of margin cannot hold it: above the step, partly off the pane if it must be.
        {"above", {784, 800}, {42, 60, 700, 900}, {392, 60 - 16 - 96, 96, 96}},
        // Scrolled up by 200: it goes up with the words.
        {"above, scrolled", {784, 800}, {42, -140, 700, 900}, {392, -140 - 16 - 96, 96, 96}},
        // On the right of the content's centre it stands on the right.
        {"beside, right", {1000, 800}, {100, 60, 700, 900}, {816, 72, 96, 96}},
    };
    for (const auto& c : cases) {
        const Rect m = c.what == std::string("beside, right") ? Rect{760, 72, 96, 96} : moon;
        const Rect clear = onboardingMoonClear(m, c.content, c.pane);
        expectRect(clear, c.expected, c.what);
        EXPECT_EQ(clear.intersection(c.content).width(), 0) << c.what;
    }
    // Sliding along the step's edge as it travels on one side of it: no jump between two nearby
    // places.
    const Rect step{150, 60, 700, 900};
    for (double x = 0; x < 400; x += 5) {
        const Rect a = onboardingMoonClear({x, 72, 96, 96}, step, {1000, 800});
        const Rect b = onboardingMoonClear({x + 5, 72, 96, 96}, step, {1000, 800});
        EXPECT_LE(std::abs(b.origin.x - a.origin.x) + std::abs(b.origin.y - a.origin.y), 5.0 + 1e-9)
            << x;
    }
}

// Where no side margin holds the moon, it stands in a band at the top: whole, along its path,
// held in the left half.
TEST(MoonRects, OnboardingMoonInItsBand) {
    EXPECT_TRUE(onboardingMoonNeedsBand(760, 676));
    EXPECT_TRUE(onboardingMoonNeedsBand(955, 700));   // 127.5 of margin
    EXPECT_FALSE(onboardingMoonNeedsBand(956, 700));  // 128: the moon and 16 on both sides
    const Size pane{760, 578};
    struct Case {
        const char* what;
        Rect moon;
        Rect expected;
    };
    const Case cases[] = {
        {"on its path", {100, 40, 96, 96}, {100, 16, 96, 96}},
        {"half off the top", {150, -48, 96, 96}, {150, 16, 96, 96}},
        {"past the middle", {400, 50, 96, 96}, {380 - 16 - 96, 16, 96, 96}},
        {"off the left edge", {-30, 50, 96, 96}, {16, 16, 96, 96}},
    };
    for (const auto& c : cases) expectRect(onboardingMoonInBand(c.moon, pane), c.expected, c.what);
}

// Round line heights make the card's arithmetic easy to follow.
const ReviewLineHeights kLines{36, 16, 14, 13, 14};

TEST(ReviewGrid, FullCardWithTheInsightLine) {
    const ReviewGrid g = reviewGrid({1600, 1000}, kLines);
    // room 650: not compact; sheet width 1180; inset 4 × ceil(max(32, 31.985) / 4) = 32;
    // strip radius min(1052 × 0.36 / 29, 11) = 11; dot radius 4.
    EXPECT_FALSE(g.compact);
    EXPECT_EQ(g.zone, 32);
    EXPECT_EQ(g.step, 20);
    EXPECT_EQ(g.inset, 32);
    EXPECT_DOUBLE_EQ(g.stripRadius, 11);
    EXPECT_DOUBLE_EQ(g.dotRadius, 4);
    // Fixed height 378.5, with the insight line 414.5; free 235.5 ≥ 132, so the plot is 235.5 and
    // the card fills the room.
    expectRect(g.sheet, {210, 265, 1180, 650}, "sheet");
    EXPECT_DOUBLE_EQ(g.margin, 242);
    EXPECT_DOUBLE_EQ(g.rightMargin, 1358);
    EXPECT_DOUBLE_EQ(g.plotLeft, 274);
    EXPECT_DOUBLE_EQ(g.headerTop, 297);
    EXPECT_DOUBLE_EQ(g.captionTop, 389);
    EXPECT_DOUBLE_EQ(g.stripCentre, 439.5);
    EXPECT_DOUBLE_EQ(g.chartTop, 502.5);
    EXPECT_DOUBLE_EQ(g.base, 738);
    EXPECT_DOUBLE_EQ(g.dateCentre, 776.5);
    ASSERT_TRUE(g.insightTop);
    EXPECT_DOUBLE_EQ(*g.insightTop, 803);
    EXPECT_DOUBLE_EQ(g.legendTop, 839);
    EXPECT_DOUBLE_EQ(g.dotsCentre, 879);
    EXPECT_DOUBLE_EQ(g.dotsCentre + g.dotRadius + g.inset, g.sheet.maxY());
}

TEST(ReviewGrid, InsightLineEitherSideOfItsThreshold) {
    // Compact cards 1600 wide: at 690 high the free room is about 127 and the line goes; at 700
    // it is about 133.5 and the line stays.
    const ReviewGrid without = reviewGrid({1600, 690}, kLines);
    const ReviewGrid with = reviewGrid({1600, 700}, kLines);
    EXPECT_TRUE(without.compact);
    EXPECT_TRUE(with.compact);
    EXPECT_FALSE(without.insightTop);
    ASSERT_TRUE(with.insightTop);
    EXPECT_NEAR(with.base - with.chartTop, 455 - 321.5, 1e-9);
    // Without it the plot takes room − fixed height: 448.5 − 293.2.
    EXPECT_NEAR(without.base - without.chartTop, 448.5 - 293.2, 1e-9);
    EXPECT_DOUBLE_EQ(without.legendTop, without.base + without.zone + 13 + without.step);
}

TEST(ReviewGrid, ShortPaneUsesTheLeastRoom) {
    // 0.65 × 200 ≤ 160: room 160, compact, and the plot keeps its 110 minimum.
    const ReviewGrid g = reviewGrid({600, 200}, kLines);
    EXPECT_TRUE(g.compact);
    EXPECT_EQ(g.step, 12);
    EXPECT_EQ(g.major, 32);
    EXPECT_EQ(g.sheet.size.width, 520);
    EXPECT_FALSE(g.insightTop);
    EXPECT_DOUBLE_EQ(g.base - g.chartTop, 110);
    // The card is taller than the room and stays centred on it.
    EXPECT_NEAR(g.sheet.minY() + g.sheet.height() / 2, 0.265 * 200 + 80, 1e-9);
    // A pane of no size is laid out as 1 × 1.
    EXPECT_EQ(reviewGrid({0, 0}, kLines).sheet.size.width, 520);
    EXPECT_EQ(reviewGrid({std::nan(""), -4}, kLines).sheet, reviewGrid({1, 1}, kLines).sheet);
}

// Home's Review and gear corners stand in the pane's bottom corners: the card never lies under
// them, however small the window.
TEST(ReviewGrid, TheCardKeepsClearOfHomesCorners) {
    for (const Size pane :
         {Size{760, 574}, Size{760, 600}, Size{900, 700}, Size{1080, 780}, Size{1920, 1200}}) {
        const ReviewGrid g = reviewGrid(pane, kLines);
        EXPECT_GE(g.sheet.minX(), kCornerReach + 8 - 1e-9) << pane.width;
        EXPECT_LE(g.sheet.maxX(), pane.width - kCornerReach - 8 + 1e-9) << pane.width;
    }
    // Wide panes keep the card at 0.82 of the width.
    EXPECT_DOUBLE_EQ(reviewGrid({1200, 1000}, kLines).sheet.size.width, 0.82 * 1200);
}

TEST(ReviewGrid, BarCeilingIsEvenAndSafeForAnyPeak) {
    const ReviewGrid g = reviewGrid({1600, 1000}, kLines);
    // Plot 235.5 high, 46 of it kept for labels: c = ceil(235.5 / 189.5 × peak).
    struct Case {
        std::int64_t peak, ceiling;
    };
    const Case cases[] = {
        {0, 2},
        {1, 2},
        {2, 4},
        {3, 4},
        {4, 6},
        {10, 14},
        {-5, 2},
        {std::numeric_limits<std::int64_t>::max(), 1'242'744'064},
        {std::numeric_limits<std::int64_t>::min(), 2},
    };
    for (const auto& c : cases) {
        const auto ceiling = g.barCeiling(c.peak);
        EXPECT_EQ(ceiling % 2, 0) << c.peak;
        EXPECT_EQ(ceiling, c.ceiling) << c.peak;
        EXPECT_GE(ceiling, 2);
    }
    // A plot of no height.
    ReviewGrid flat = g;
    flat.base = flat.chartTop;
    // c = ceil(1 ÷ max(1 − 46, 0.4) × 3) = ceil(7.5).
    EXPECT_EQ(flat.barCeiling(3), 8);
}

TEST(ReviewGrid, BarPeakFromAFloatLane) {
    EXPECT_EQ(barPeak(0), 0);
    EXPECT_EQ(barPeak(7.9f), 7);
    EXPECT_EQ(barPeak(-3), 0);
    EXPECT_EQ(barPeak(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(barPeak(std::numeric_limits<float>::infinity()), ReviewGrid::kMaxBarPeak);
    EXPECT_EQ(barPeak(3e38f), ReviewGrid::kMaxBarPeak);
}

TEST(PackShelters, ClipsSortsAndKeepsTheFourLargest) {
    const Size view{1000, 500};
    EXPECT_TRUE(packShelters({{10, 10, 100, 100}}, {0, 0}, 8).empty());
    EXPECT_TRUE(packShelters({{10, 10, 100, 100}}, {-1, 500}, 8).empty());
    EXPECT_TRUE(packShelters({}, view, 8).empty());

    const std::vector<Rect> five = {
        {100, 100, 50, 50},    // 66 × 66 with padding
        {0, 0, 1000, 40},      // grown to the view's edge: 1000 × 48
        {300, 200, 200, 100},  // 216 × 116
        {2000, 0, 100, 100},   // outside: dropped
        {600, 300, 100, 100},  // 116 × 116
        {10, 400, 20, 20},     // the smallest
    };
    const auto packed = packShelters(five, view, 8);
    ASSERT_EQ(packed.size(), 4u);
    EXPECT_EQ(packed[0], (Float4{0, 0, 1, 0.096f}));
    EXPECT_EQ(packed[1], (Float4{0.292f, 0.384f, 0.508f, 0.616f}));
    EXPECT_EQ(packed[2], (Float4{0.592f, 0.584f, 0.708f, 0.816f}));
    EXPECT_EQ(packed[3], (Float4{0.092f, 0.184f, 0.158f, 0.316f}));
}

TEST(PackShelters, OverlappingAndEmptyShelters) {
    const Size view{400, 400};
    // Overlapping panels of one size stay apart, in their order.
    const auto overlapping = packShelters({{0, 0, 100, 100}, {50, 50, 100, 100}}, view, 0);
    ASSERT_EQ(overlapping.size(), 2u);
    EXPECT_EQ(overlapping[0], (Float4{0, 0, 0.25f, 0.25f}));
    EXPECT_EQ(overlapping[1], (Float4{0.125f, 0.125f, 0.375f, 0.375f}));
    // An empty panel is dropped without padding and grows into a small one with it.
    EXPECT_TRUE(packShelters({{40, 40, 0, 0}}, view, 0).empty());
    EXPECT_EQ(packShelters({{40, 40, 0, 0}}, view, 8),
              (std::vector<Float4>{{0.08f, 0.08f, 0.12f, 0.12f}}));
    // A panel given with a negative size counts as its standard form.
    EXPECT_EQ(packShelters({{100, 100, -100, -100}}, view, 0),
              (std::vector<Float4>{{0, 0, 0.25f, 0.25f}}));
    // A panel that is not a number is dropped.
    const double nan = std::nan("");
    EXPECT_TRUE(packShelters({{nan, 0, 10, 10}}, view, 8).empty());
}

TEST(CappedDrawableSize, HoldsThePixelCount) {
    struct Case {
        Size points;
        double scale;
        Size pixels;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{1440, 900}, 2, {1960, 1225}},  // 5,184,000 pixels, f ≈ 0.6804
        {{800, 600}, 2, {1600, 1200}},  {{1120, 760}, 1, {1120, 760}}, {{0, 600}, 2, {1, 1200}},
        {{-10, -10}, 2, {1, 1}},        {{nan, 600}, 2, {1, 1200}},    {{800, 600}, nan, {1, 1}},
        {{0.2, 0.2}, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cappedDrawableSize(c.points, c.scale, kSkyPixelCap), c.pixels)
            << c.points.width << "x" << c.points.height << "@" << c.scale;
    }
    const Size capped = cappedDrawableSize({5120, 2880}, 2, kSkyPixelCap);
    EXPECT_LE(capped.width * capped.height, kSkyPixelCap + capped.width + capped.height);
}

}  // namespace
}  // namespace lumivex::HeroSky
