#include <gtest/gtest.h>

#include <limits>

#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/present/launcher/StructureBar.h"

namespace lumivex::launcher {
namespace {

using Fill = StructureBarPiece::Fill;
using Kind = StructureBarPiece::Kind;

TEST(StructureBar, FourBlocksAndThreeRestsEachRestSevenPointsShort) {
    // 115 minutes over 230 points: two points a minute.
    const auto pieces = StructureBar::layout({25, 5, 4, false}, 115, std::nullopt, {230, 10});
    ASSERT_EQ(pieces.size(), 7u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].kind, i % 2 == 0 ? Kind::block : Kind::rest) << i;
    }
    EXPECT_EQ(pieces[0].bar, (Rect{0, 4, 47, 3}));
    EXPECT_EQ(pieces[0].fill, Fill::plain);
    EXPECT_EQ(pieces[1].bar, (Rect{52, 4, 3, 2}));
    EXPECT_EQ(pieces[1].fill, Fill::rule);
    EXPECT_EQ(pieces[2].bar, (Rect{60, 4, 47, 3}));
    EXPECT_EQ(pieces[6].bar, (Rect{180, 4, 47, 3}));
    EXPECT_EQ(pieces[6].number, 4);
}

TEST(StructureBar, OneStretchAndSingleRoundAreOneBlock) {
    for (const FocusStructure& s :
         {FocusStructure{45, 5, 4, true}, FocusStructure{45, 5, 1, false}}) {
        const auto pieces = StructureBar::layout(s, 45, std::nullopt, {90, 10});
        ASSERT_EQ(pieces.size(), 1u) << s.rawValue();
        EXPECT_EQ(pieces[0].bar, (Rect{0, 4, 87, 3}));
    }
}

TEST(StructureBar, AFocusPastItsPlanGrowsTheLastBlock) {
    // Planned 55 minutes (25 + 5 + 25), run for 110: one point a minute over 110 points.
    const auto pieces = StructureBar::layout({25, 5, 2, false}, 110, std::nullopt, {110, 10});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].bar.size.width, 22);
    EXPECT_EQ(pieces[2].bar, (Rect{30, 4, 77, 3}));
}

TEST(StructureBar, OnlyTheLiveIntervalIsBright) {
    const LiveInterval inRest{2, LitInterval::rest, 0.5};
    const auto pieces = StructureBar::layout({25, 5, 4, false}, 115, inRest, {230, 10});
    for (const auto& p : pieces) {
        const bool lit = p.kind == Kind::rest && p.number == 2;
        if (lit) {
            EXPECT_EQ(p.fill, Fill::live);
            EXPECT_EQ(p.progress, (Rect{p.bar.origin.x, 0, 1.5, 10}));
        } else {
            EXPECT_EQ(p.fill, p.kind == Kind::block ? Fill::dimmed : Fill::rule);
        }
    }
    const auto inBlock = StructureBar::layout({25, 5, 4, false}, 115,
                                              LiveInterval{3, LitInterval::work, 2.0}, {230, 10});
    EXPECT_EQ(inBlock[4].fill, Fill::live);
    EXPECT_EQ(inBlock[4].progress.size.width, inBlock[4].bar.size.width);  // fraction held to 1
}

TEST(StructureBar, HugeStoredRoundsAreBounded) {
    const auto pieces = StructureBar::layout(
        {25, 5, std::numeric_limits<std::int64_t>::max(), false}, 60, std::nullopt, {300, 10});
    EXPECT_EQ(pieces.size(), static_cast<std::size_t>(2 * StructureBar::kMaxBlocks));
}

TEST(LengthText, MinutesUnderAnHourElseHoursAndMinutes) {
    const CatalogLocalizer en;
    struct Case {
        std::int64_t minutes;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{{45, "45 m"},
                                           {0, "0 m"},
                                           {-59, "-59 m"},
                                           {59, "59 m"},
                                           {60, "1 h"},
                                           {115, "1 h 55 m"},
                                           {120, "2 h"},
                                           {-61, "-1 h -1 m"}}) {
        EXPECT_EQ(lengthText(c.minutes, en), c.text) << c.minutes;
    }
}

TEST(LauncherPlacement, NarrowWindowsGetAThreeHundredPointColumnAtTheRightEdge) {
    const auto narrow = LauncherPlacement::place({600, 600}, {});
    EXPECT_EQ(narrow.columnWidth, 300);
    EXPECT_EQ(narrow.columnLeading, 600 - 20 - 300);
    EXPECT_EQ(narrow.columnCentre, (Point{280 + 150, 300}));
    // Just wide enough: the column starts 40 points right of the moon.
    const auto roomy = LauncherPlacement::place({700, 600}, {});
    EXPECT_GE(roomy.columnWidth, 300);
    EXPECT_EQ(roomy.columnLeading, roomy.shownMoon.maxX() + 40);

    const auto wide = LauncherPlacement::place({2400, 900}, {});
    EXPECT_EQ(wide.columnWidth, 520);
    EXPECT_EQ(wide.columnLeading, wide.shownMoon.maxX() + 40);
}

TEST(LauncherPlacement, TheCaptionSitsUnderTheShownMoon) {
    const HomeInsets insets{30, 0, 10, 0};
    const auto p = LauncherPlacement::place({1120, 700}, insets);
    // The moon is laid out over the full height and shown moved up by the top inset.
    EXPECT_DOUBLE_EQ(p.shownMoon.origin.y, 0.47 * 740 - p.shownMoon.size.height / 2 - 30);
    EXPECT_EQ(p.captionTop, p.shownMoon.maxY() + 28);
    EXPECT_EQ(p.captionWidth, std::min(p.columnLeading - 28, 400.0));
    const double midX = p.shownMoon.origin.x + p.shownMoon.size.width / 2;
    EXPECT_EQ(p.captionLeading, std::max(midX, p.captionWidth / 2 + 14) - p.captionWidth / 2);
    // Too narrow for a caption: none, never a negative width.
    EXPECT_EQ(LauncherPlacement::place({200, 400}, {}).captionWidth, 0);
}

TEST(LauncherPlacement, WidthFactorGrowsFrom560To1004Points) {
    EXPECT_EQ(widthFactor(500), 0);
    EXPECT_EQ(widthFactor(560), 0);
    EXPECT_EQ(widthFactor(782), 0.5);
    EXPECT_EQ(widthFactor(2000), 1);
    EXPECT_EQ(widthFactor(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(LauncherPlacement, TheHeadingGrowsFrom40To58PointsAndShrinksToSixTenths) {
    EXPECT_EQ(headingSize(widthFactor(560)), 40);
    EXPECT_EQ(headingSize(widthFactor(782)), 49);
    EXPECT_EQ(headingSize(widthFactor(1004)), 58);
    EXPECT_EQ(headingSize(widthFactor(2000)), 58);
    EXPECT_EQ(kHeadingShrinkFloor, 0.6);
}

}  // namespace
}  // namespace lumivex::launcher
