#include <gtest/gtest.h>

#include "lumivex/observation/BrowserChromeMemo.h"
#include "lumivex/observation/FocusedWindowMemo.h"

namespace lumivex {
namespace {

using Detector::BrowserChromeInsets;

BrowserChromeInsets insetsOn(double width, double top = 80) {
    return {top, 0, 0, 0, Size{width, 700}};
}

TEST(BrowserChromeMemo, RecallsInsetsMeasuredOnANearlySameSizedWindow) {
    Detector::BrowserChromeMemo memo;
    EXPECT_EQ(memo.recall(7, Size{1000, 700}), std::nullopt);
    memo.remember(insetsOn(1000), 7);
    EXPECT_EQ(memo.recall(7, Size{1000, 700}), insetsOn(1000));
    EXPECT_EQ(memo.recall(7, Size{1001.9, 698.1}), insetsOn(1000));
    EXPECT_EQ(memo.recall(7, Size{1002, 700}), std::nullopt);
    EXPECT_EQ(memo.recall(7, Size{1000, 702}), std::nullopt);
    EXPECT_EQ(memo.recall(8, Size{1000, 700}), std::nullopt);
    memo.remember(insetsOn(1000, 120), 7);  // replaces
    EXPECT_EQ(memo.recall(7, Size{1000, 700}), insetsOn(1000, 120));
}

TEST(BrowserChromeMemo, ARememberThatFindsMoreThanSixteenProcessesStartsOver) {
    Detector::BrowserChromeMemo memo;
    for (int pid = 1; pid <= 16; ++pid) memo.remember(insetsOn(1000), pid);
    memo.remember(insetsOn(1000), 17);  // 16 held: simply added
    EXPECT_EQ(memo.count(), 17u);
    EXPECT_TRUE(memo.recall(1, Size{1000, 700}));
    memo.remember(insetsOn(900), 5);  // 17 held: emptied first, even for a process it holds
    EXPECT_EQ(memo.count(), 1u);
    EXPECT_EQ(memo.recall(5, Size{900, 700}), insetsOn(900));
    EXPECT_EQ(memo.recall(1, Size{1000, 700}), std::nullopt);
}

// A 24 × 24 picture maps onto the thumbnail pixel for pixel.
Image picture(std::uint8_t grey = 100) {
    return Image::filled(24, 24, grey);
}

Image withChangedPixels(int count, int by) {
    Image image = picture();
    for (int i = 0; i < count; ++i)
        image.setGrey(i % 24, i / 24, static_cast<std::uint8_t>(100 + by));
    return image;
}

TEST(FocusedWindowMemo, ThumbnailIsTheGreyPictureScaledToTwentyFourSquare) {
    auto small = FocusedWindowMemo::thumbnail(picture(100));
    ASSERT_TRUE(small);
    EXPECT_EQ((*small)[0], 100);
    EXPECT_EQ((*small)[575], 100);

    // A 48 × 48 picture whose left half is white: each cell averages its 2 × 2 block.
    Image big = Image::filled(48, 48, 0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 24; ++x) big.setGrey(x, y, 255);
    }
    auto thumb = FocusedWindowMemo::thumbnail(big);
    ASSERT_TRUE(thumb);
    EXPECT_EQ((*thumb)[0], 255);
    EXPECT_EQ((*thumb)[11], 255);
    EXPECT_EQ((*thumb)[12], 0);

    // Tiny, odd-sized and colour pictures still make a whole thumbnail.
    EXPECT_TRUE(FocusedWindowMemo::thumbnail(Image::filled(1, 1, 9)));
    EXPECT_TRUE(FocusedWindowMemo::thumbnail(Image::filled(1000, 3, 9)));
    EXPECT_EQ(FocusedWindowMemo::thumbnail(Image{}), std::nullopt);
    Image broken = picture();
    broken.rgba.pop_back();
    EXPECT_EQ(FocusedWindowMemo::thumbnail(broken), std::nullopt);
}

TEST(FocusedWindowMemo, ReusesTheTextOfAnUnchangedWindowForUnderThirtySeconds) {
    VirtualClock clock;
    FocusedWindowMemo memo(clock);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), std::nullopt);  // empty memo never matches
    memo.remember(3, picture(), "hello world");
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), "hello world");
    EXPECT_EQ(memo.textIfUnchanged(4, picture()), std::nullopt);
    clock.advance(29);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), "hello world");  // reuse does not refresh
    clock.advance(1);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), std::nullopt);
}

TEST(FocusedWindowMemo, WallClockJumpsDoNotAgeTheMemo) {
    VirtualClock clock;
    FocusedWindowMemo memo(clock);
    memo.remember(3, picture(), "text");
    clock.jumpWall(-3600);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), "text");
    clock.jumpWall(7200);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), "text");
}

TEST(FocusedWindowMemo, AtMostElevenPixelsMayChangeByMoreThanEight) {
    VirtualClock clock;
    FocusedWindowMemo memo(clock);
    memo.remember(3, picture(), "text");
    struct Case {
        int pixels;
        int by;
        bool reused;
    };
    for (const auto& c : std::vector<Case>{{11, 9, true},
                                           {12, 9, false},
                                           {576, 8, true},
                                           {576, -8, true},
                                           {12, -9, false},
                                           {1, 155, true}}) {
        EXPECT_EQ(memo.textIfUnchanged(3, withChangedPixels(c.pixels, c.by)).has_value(), c.reused)
            << c.pixels << " pixels by " << c.by;
    }
}

TEST(FocusedWindowMemo, NoTextRememberedMeansRecogniseAgain) {
    VirtualClock clock;
    FocusedWindowMemo memo(clock);
    memo.remember(3, picture(), "text");
    memo.remember(3, picture(), std::nullopt);
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), std::nullopt);
    memo.remember(3, Image{}, "ignored");  // no thumbnail: nothing changes
    EXPECT_EQ(memo.textIfUnchanged(3, picture()), std::nullopt);
}

}  // namespace
}  // namespace lumivex
