#include <gtest/gtest.h>

#include "lumivex/observation/CaptureGeometry.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"

namespace lumivex {
namespace {

using Detector::BrowserChromeInsets;
using Detector::BrowserWindowHint;
using Detector::FocusedWindowCandidate;
using Detector::FocusedWindowCrop;
using Detector::FocusedWindowZOrderEntry;

using Z = FocusedWindowZOrderEntry;
using C = FocusedWindowCandidate;

TEST(CapturePlan, PicksTheFrontProcessesFrontmostLayerZeroWindow) {
    const std::vector<C> offered = {
        {1, 50, true, 800, 600}, {2, 40, true, 800, 600}, {3, 40, true, 300, 300}};
    struct Case {
        const char* name;
        std::int32_t front;
        std::vector<Z> zOrder;
        std::vector<C> candidates;
        std::optional<std::size_t> index;
    };
    const std::vector<Case> cases = {
        {"front window", 40, {{1, 50, 0, true}, {2, 40, 0, true}}, offered, 1},
        {"menu-bar layer skipped", 40, {{9, 40, 25, true}, {3, 40, 0, true}}, offered, 2},
        {"entries without owner skipped",
         40,
         {{8, std::nullopt, 0, true}, {2, 40, 0, true}},
         offered,
         1},
        {"absent layer ends the plan",
         40,
         {{9, 40, std::nullopt, true}, {2, 40, 0, true}},
         offered,
         std::nullopt},
        {"front window off screen, a later one on",
         40,
         {{2, 40, 0, false}, {3, 40, 0, true}},
         offered,
         std::nullopt},
        {"on-screen flag absent", 40, {{2, 40, 0, std::nullopt}}, offered, std::nullopt},
        {"window id absent", 40, {{std::nullopt, 40, 0, true}}, offered, std::nullopt},
        {"no window of the process", 41, {{1, 50, 0, true}}, offered, std::nullopt},
        {"no front process", 0, {{2, 40, 0, true}}, offered, std::nullopt},
        {"negative front process", -1, {{2, 40, 0, true}}, offered, std::nullopt},
        {"not offered", 40, {{7, 40, 0, true}}, offered, std::nullopt},
        {"offered twice",
         40,
         {{2, 40, 0, true}},
         {{2, 40, true, 800, 600}, {2, 40, true, 800, 600}},
         std::nullopt},
        {"offered for another owner",
         40,
         {{2, 40, 0, true}},
         {{2, 41, true, 800, 600}},
         std::nullopt},
        {"offered off screen", 40, {{2, 40, 0, true}}, {{2, 40, false, 800, 600}}, std::nullopt},
        {"200 wide is too small", 40, {{2, 40, 0, true}}, {{2, 40, true, 200, 600}}, std::nullopt},
        {"200 high is too small", 40, {{2, 40, 0, true}}, {{2, 40, true, 600, 200}}, std::nullopt},
        {"201 by 201 is captured", 40, {{2, 40, 0, true}}, {{2, 40, true, 201, 201}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detector::focusedWindowCapturePlan(c.front, c.candidates, c.zOrder).index,
                  c.index)
            << c.name;
    }
}

TEST(CapturePlan, StillEligibleOnlyWhileTheWindowStaysInFront) {
    struct Case {
        const char* name;
        std::vector<Z> zOrder;
        bool eligible;
    };
    const std::vector<Case> cases = {
        {"unchanged", {{2, 40, 0, true}}, true},
        {"absent layers are skipped here", {{9, 40, std::nullopt, true}, {2, 40, 0, true}}, true},
        {"another window came to the front", {{5, 40, 0, true}, {2, 40, 0, true}}, false},
        {"went off screen", {{2, 40, 0, false}}, false},
        {"front entry lost its id", {{std::nullopt, 40, 0, true}, {2, 40, 0, true}}, false},
        {"gone", {{1, 50, 0, true}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detector::focusedWindowStillEligible(2, 40, c.zOrder), c.eligible) << c.name;
    }
    EXPECT_FALSE(Detector::focusedWindowStillEligible(2, 0, {{2, 0, 0, true}}));
}

TEST(CapturePlan, ZOrderDropsNumbersOutsideTheirRange) {
    ManualLoop loop;
    SimulatedScreenCapture capture(std::make_shared<LoopWorkQueue>(loop, "capture"));
    capture.setWindowList(std::vector<WindowListEntry>{
        {7, 40, 0, true, std::nullopt},
        {-1, 5'000'000'000, 3, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
    });
    const auto z = Detector::focusedWindowZOrder(capture);
    ASSERT_TRUE(z);
    EXPECT_EQ(*z, (std::vector<Z>{{7, 40, 0, true},
                                  {std::nullopt, std::nullopt, 3, std::nullopt},
                                  {std::nullopt, std::nullopt, std::nullopt, false}}));
    capture.setWindowList(std::nullopt);
    EXPECT_EQ(Detector::focusedWindowZOrder(capture), std::nullopt);
}

TEST(CaptureCrop, PageFrameFirstThenChromeInsetsThenTheWholeWindow) {
    const Rect window{100, 50, 1000, 800};
    const BrowserChromeInsets insets{90, 0, 0, 0, Size{1000, 800}};
    using Kind = FocusedWindowCrop::Kind;
    struct Case {
        const char* name;
        std::optional<BrowserWindowHint> hint;
        FocusedWindowCrop crop;
    };
    const std::vector<Case> cases = {
        {"no hint", std::nullopt, {}},
        {"empty hint", BrowserWindowHint{}, {}},
        {"page inside the window",
         BrowserWindowHint{Rect{100, 140, 1000, 710}, insets},
         {Kind::page, Rect{0, 90, 1000, 710}}},
        {"page reaching past the window is clipped",
         BrowserWindowHint{Rect{-100, 140, 1300, 900}, std::nullopt},
         {Kind::page, Rect{0, 90, 1000, 710}}},
        {"visible page 199 wide falls back to the insets",
         BrowserWindowHint{Rect{901, 140, 400, 710}, insets},
         {Kind::insideChromeInsets, Rect{0, 90, 1000, 710}}},
        {"visible page 200 by 150 is used",
         BrowserWindowHint{Rect{900, 650, 400, 400}, insets},
         {Kind::page, Rect{800, 600, 200, 200}}},
        {"page off the window, no insets",
         BrowserWindowHint{Rect{2000, 2000, 500, 500}, std::nullopt},
         {}},
        {"insets measured 2 points wider are not used",
         BrowserWindowHint{std::nullopt, BrowserChromeInsets{90, 0, 0, 0, Size{1002, 800}}},
         {}},
        {"insets measured 1.9 points wider are used",
         BrowserWindowHint{std::nullopt, BrowserChromeInsets{90, 0, 0, 0, Size{1001.9, 800}}},
         {Kind::insideChromeInsets, Rect{0, 90, 1000, 710}}},
        {"insets leaving too little",
         BrowserWindowHint{std::nullopt, BrowserChromeInsets{700, 0, 0, 0, Size{1000, 800}}},
         {}},
        {"insets of every side",
         BrowserWindowHint{std::nullopt, BrowserChromeInsets{80, 200, 20, 10, Size{1000, 800}}},
         {Kind::insideChromeInsets, Rect{200, 80, 790, 700}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detector::focusedWindowCrop(window, c.hint), c.crop) << c.name;
}

TEST(ChromeInsets, BarsAtTheEdgesBecomeInsets) {
    const Rect window{0, 25, 1200, 800};  // top at 25, bottom at 825
    struct Case {
        const char* name;
        std::vector<Rect> frames;
        std::optional<BrowserChromeInsets> insets;
    };
    const std::vector<Case> cases = {
        {"no frames", {}, std::nullopt},
        {"tab strip across the top",
         {Rect{0, 25, 1200, 40}},
         BrowserChromeInsets{40, 0, 0, 0, Size{1200, 800}}},
        {"tab strip a little below the top edge",
         {Rect{0, 29, 1200, 40}},
         BrowserChromeInsets{44, 0, 0, 0, Size{1200, 800}}},
        {"toolbar listed before the tab strip it sits under is found on a later pass",
         {Rect{0, 65, 1200, 50}, Rect{0, 25, 1200, 40}},
         BrowserChromeInsets{90, 0, 0, 0, Size{1200, 800}}},
        {"side bar on the left and status bar at the bottom",
         {Rect{0, 25, 250, 800}, Rect{0, 800, 1200, 25}},
         BrowserChromeInsets{0, 250, 25, 0, Size{1200, 800}}},
        {"bar in the middle touches no edge", {Rect{0, 300, 1200, 40}}, std::nullopt},
        {"narrow frames are no bars", {Rect{0, 25, 500, 40}}, std::nullopt},
        {"bars leaving less than a third",
         {Rect{0, 25, 1200, 400}, Rect{0, 425, 1200, 150}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detector::browserChromeInsets(window, c.frames), c.insets) << c.name;
    }
    EXPECT_EQ(Detector::browserChromeInsets(Rect{0, 0, 0, 800}, {Rect{0, 0, 10, 40}}),
              std::nullopt);
    EXPECT_EQ(Detector::browserChromeInsets(Rect{0, 0, 100, -5}, {Rect{0, 0, 100, 4}}),
              std::nullopt);
}

}  // namespace
}  // namespace lumivex
