#include <gtest/gtest.h>

#include "lumivex/present/card/CardPanelLayout.h"

namespace lumivex {
namespace {

TEST(CardPanelLayoutTest, PanelSitsTwentyFourPointsInsideTheTopRightOfTheVisibleArea) {
    const ScreenInfo main{"main", Rect(0, 0, 1440, 900), Rect(0, 25, 1440, 875), true, 2};
    const ScreenInfo other{"other", Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1040), false, 1};
    EXPECT_EQ(CardPanelLayout::initialFrame(main, {main, other}, 390),
              Rect(1440 - 522 - 24, 25 + 24, 522, 390));
    EXPECT_EQ(CardPanelLayout::initialFrame(std::nullopt, {other}, 250),
              Rect(1440 + 1920 - 522 - 24, 24, 522, 250));
    EXPECT_EQ(CardPanelLayout::initialFrame(std::nullopt, {}, 390),
              Rect(900 - 522 - 24, 24, 522, 390));
}

TEST(CardPanelLayoutTest, ResizeKeepsTheTopEdgeAndIgnoresHalfAPoint) {
    const Rect tall(894, 49, 522, 390);
    EXPECT_EQ(CardPanelLayout::resized(tall, 250), Rect(894, 49, 522, 250));
    EXPECT_EQ(CardPanelLayout::resized(tall, 390.5), std::nullopt);
    EXPECT_EQ(CardPanelLayout::resized(tall, 390), std::nullopt);
}

}  // namespace
}  // namespace lumivex
