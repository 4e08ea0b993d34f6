#include <gtest/gtest.h>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/chip/ChipPlacement.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/chip/FocusChipLook.h"
#include "support/PresenterWorld.h"

namespace lumivex {
namespace {

constexpr double kStart = 1'800'000'000;
Date at(double s) {
    return Date::fromUnix(kStart + s);
}

TEST(ChipPlacementTest, NotchRectFromTheScreensBandAreas) {
    struct Case {
        std::optional<double> left, right;
        double inset;
        std::optional<Rect> notch;
    };
    const Rect frame{0, 0, 1512, 982};
    const Case cases[] = {
        {700, 700, 32, Rect{700, 0, 112, 32}},
        {std::nullopt, std::nullopt, 32, std::nullopt},  // an external display
        {700, std::nullopt, 32, std::nullopt},
        {700, 700, 0, std::nullopt},
        {756, 756, 32, std::nullopt},  // the areas meet: no width left
        {800, 800, 32, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(notchRect({frame, c.left, c.right, c.inset}), c.notch)
            << c.left.value_or(-1) << " " << c.inset;
    }
    // A screen right of the primary one: the notch is centred on its own frame.
    EXPECT_EQ(notchRect({Rect{1512, 0, 1512, 982}, 700, 700, 32}), (Rect{2212, 0, 112, 32}));
}

TEST(ChipPlacementTest, MenuBarWindowFilter) {
    const std::int64_t own = 42;
    const std::vector<MenuBarWindowEntry> entries = {
        {25, 7, Rect{900, 0, 30, 32}},               // kept
        {25, own, Rect{1000, 0, 256, 32}},           // the chip itself
        {24, 7, Rect{900, 0, 30, 32}},               // another layer
        {std::nullopt, 7, Rect{900, 0, 30, 32}},     // no layer
        {25, std::nullopt, Rect{950, 3.9, 30, 36}},  // no owner: kept; top under 4, height ok
        {25, 7, Rect{900, 4, 30, 32}},               // top at 4
        {25, 7, Rect{900, -1, 30, 32}},              // above the screen
        {25, 7, Rect{900, 0, 30, 36.5}},             // taller than the band + 4
        {25, 7, std::nullopt},                       // no bounds
    };
    const auto kept = ChipPlacer::menuBarWindows(entries, own, 32);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], (Rect{900, 0, 30, 32}));
    EXPECT_EQ(kept[1], (Rect{950, 3.9, 30, 36}));
}

TEST(ChipPlacementTest, SideFrameAndLogLine) {
    const Rect notch{700, 0, 112, 32};
    const Rect screen{0, 0, 1512, 982};
    struct Case {
        std::vector<Rect> windows;
        std::optional<double> lastTitle;
        ChipSide side;
        double x;
        const char* line;
    };
    const Case cases[] = {
        // Nothing measured: equal rooms on a centred notch, the tie goes right.
        {{},
         std::nullopt,
         ChipSide::trailing,
         796,
         "chip placement: left=688pt right=688pt -> trailing"},
        // A status item 20 pt right of the notch, titles ending 400 pt left of it.
        {{Rect{832, 0, 30, 32}, Rect{100, 0, 200, 32}},
         std::nullopt,
         ChipSide::leading,
         460,
         "chip placement: left=388pt right=8pt -> leading"},
        // Rooms of 312.4 and 88.6 are written rounded.
        {{Rect{912.6, 0, 30, 32}},
         375.6,
         ChipSide::leading,
         460,
         "chip placement: left=312pt right=89pt -> leading"},
        // Windows on the wrong side of the notch do not count for that side.
        {{Rect{690, 0, 30, 32}},
         std::nullopt,
         ChipSide::trailing,
         796,
         "chip placement: left=688pt right=688pt -> trailing"},
    };
    for (const auto& c : cases) {
        MemoryLog log;
        const auto status = ChipPlacer::statusItemsMinX(c.windows, notch);
        const auto titles = ChipPlacer::menuTitlesMaxX(c.windows, notch, c.lastTitle);
        const auto p = ChipPlacer::place(notch, screen, status, titles, log);
        EXPECT_EQ(p.side, c.side) << c.line;
        EXPECT_EQ(p.frame, (Rect{c.x, 0, 256, 32})) << c.line;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

class RecordingSurface final : public FocusChipSurface {
  public:
    explicit RecordingSurface(int& changes, int& open) : changes_(changes), open_(open) { ++open_; }
    ~RecordingSurface() override { --open_; }
    void modelChanged() override { ++changes_; }

  private:
    int& changes_;
    int& open_;
};

class FocusChipControllerTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    FocusChipSnapshot work(double start, double end, std::optional<std::int64_t> round = 1,
                           std::optional<std::int64_t> rounds = 4) const {
        return {at(start), FocusChipInterval::work(at(end)), round, rounds};
    }
    FocusChipSnapshot rest(double start, double end) const {
        return {at(start), FocusChipInterval::rest(at(end)), 1, 4};
    }
    void show(std::optional<FocusChipSnapshot> s, std::optional<NotchCountdown> c = std::nullopt,
              std::optional<std::string> title = std::nullopt) {
        chip.show(s, c, screen, title, {[this] { ++activated; }, {}, {}});
    }
    std::optional<std::string> announcement() const {
        return chip.model() ? chip.model()->announcement : std::nullopt;
    }

    int changes = 0;
    int open = 0;
    int activated = 0;
    std::optional<ChipScreen> screen = ChipScreen{Rect{0, 0, 1512, 982}, Rect{700, 0, 112, 32}};
    FocusChipController chip{loop, localizer, log,
                             [this](FocusChipController&, const ChipPlacement&, double) {
                                 return std::make_unique<RecordingSurface>(changes, open);
                             }};
};

TEST_F(FocusChipControllerTest, HidesWithoutNotchOrContent) {
    show(work(0, 1500));
    EXPECT_TRUE(chip.isShown());
    EXPECT_EQ(open, 1);
    screen->notch.reset();
    show(work(0, 1500));
    EXPECT_FALSE(chip.isShown());
    EXPECT_EQ(open, 0);
    screen->notch = Rect{700, 0, 112, 32};
    show(std::nullopt);
    EXPECT_FALSE(chip.isShown());
    show(work(0, 1500));
    chip.activate();
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(log.lines().size(), 2u);  // placed once per opening
}

TEST_F(FocusChipControllerTest, AnnouncementLengths) {
    struct Case {
        double length;
        bool isRest;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {1500, false, "Focus \u2014 25 min"},
        {89, false, "Focus \u2014 1 min"},
        {90, false, "Focus \u2014 2 min"},
        {300, true, "Rest \u2014 5 min"},
        {0, false, std::nullopt},  // start unknown: the start equals the end
    };
    for (const auto& c : cases) {
        chip.hide();
        show(c.isRest ? rest(0, c.length) : work(0, c.length));
        EXPECT_EQ(announcement(), c.text) << c.length;
    }
}

TEST_F(FocusChipControllerTest, AnnouncementSequence) {
    show(work(0, 1500));
    EXPECT_EQ(announcement(), "Focus \u2014 25 min");
    show(work(0, 1500));  // same start: no new announcement
    loop.advance(2);
    // A rest starting now gets its own full 2.5 s.
    show(rest(2, 302));
    EXPECT_EQ(announcement(), "Rest \u2014 5 min");
    loop.advance(1);  // the first expiry passes and leaves the second
    EXPECT_EQ(announcement(), "Rest \u2014 5 min");
    loop.advance(1.6);
    EXPECT_EQ(announcement(), std::nullopt);
    // A new block then a wait at the edge clears the showing announcement at once.
    show(work(10, 70));
    EXPECT_TRUE(announcement());
    show(FocusChipSnapshot{at(11), FocusChipInterval::waiting(), 1, 4}, std::nullopt, "Rest 5 min");
    EXPECT_EQ(announcement(), std::nullopt);
    // Hidden with an expiry pending: the expiry finds nothing.
    show(work(20, 80));
    chip.hide();
    loop.advance(3);
    EXPECT_FALSE(chip.isShown());
}

TEST_F(FocusChipControllerTest, TicksAndCountdownDwell) {
    show(work(0, 100));
    EXPECT_DOUBLE_EQ(chip.model()->remaining, 100);
    loop.advance(3);
    EXPECT_DOUBLE_EQ(chip.model()->remaining, 97);
    EXPECT_EQ(chip.model()->now, at(3));
    const NotchCountdown grant{
        "Continuing", "Adult", "Adult", 600, 0, at(3), NotchCountdown::Granularity::seconds};
    show(work(0, 100), grant);
    EXPECT_EQ(chip.model()->countdownSince, at(3));
    loop.advance(5);
    show(work(0, 100), grant);  // the same grant again keeps its dwell
    EXPECT_EQ(chip.model()->countdownSince, at(3));
    loop.advance(200);
    EXPECT_DOUBLE_EQ(chip.model()->remaining, 0);
    // Placement is kept while open even when the notch moves.
    const auto placed = chip.placement();
    screen->notch = Rect{100, 0, 112, 32};
    show(work(0, 100), grant);
    EXPECT_EQ(chip.placement(), placed);
}

TEST(FocusChipLookTest, ClockPartsAndLabels) {
    struct ClockCase {
        double remaining;
        const char* minutes;
        const char* seconds;
    };
    const ClockCase clocks[] = {
        {1499.6, "25", "00"}, {1499, "24", "59"}, {3909, "1:05", "09"}, {0, "0", "00"}};
    for (const auto& c : clocks) {
        const auto parts = FocusChipLook::clockParts(c.remaining);
        EXPECT_EQ(parts.first, c.minutes) << c.remaining;
        EXPECT_EQ(parts.second, c.seconds) << c.remaining;
    }

    CatalogLocalizer l;
    FocusChipModel m;
    m.now = at(0);
    EXPECT_EQ(FocusChipLook::accessibilityLabel(m, l), "Lumivex");
    m.snapshot = FocusChipSnapshot{at(0), FocusChipInterval::work(at(1387)), 2, 4};
    m.remaining = 1387;
    EXPECT_EQ(FocusChipLook::accessibilityLabel(m, l),
              "Focus, 23:07 remaining, round 2 of 4. Opens Lumivex.");
    m.snapshot = FocusChipSnapshot{at(0), FocusChipInterval::rest(at(272)), std::nullopt, 4};
    m.remaining = 272;
    EXPECT_EQ(FocusChipLook::accessibilityLabel(m, l), "Rest, 4:32 remaining. Opens Lumivex.");
    m.announcement = "Rest \u2014 5 min";
    EXPECT_EQ(FocusChipLook::accessibilityLabel(m, l), "Rest \u2014 5 min. Opens Lumivex.");
    m.countdown = NotchCountdown{
        "Continuing", "Adult", "Adult", 582, 0, at(0), NotchCountdown::Granularity::seconds};
    EXPECT_EQ(FocusChipLook::accessibilityLabel(m, l),
              "Continuing Adult \u00B7 9:42. Opens Lumivex.");
}

TEST(FocusChipLookTest, PillButtonsAndExpansion) {
    using P = FocusChipLook::Pill;
    using B = FocusChipLook::ExtraButton;
    FocusChipModel m;
    m.now = at(0);
    EXPECT_EQ(FocusChipLook::pill(m), P::nothing);
    m.snapshot = FocusChipSnapshot{at(0), FocusChipInterval::waiting(), 1, 4};
    EXPECT_EQ(FocusChipLook::pill(m), P::waiting);
    EXPECT_EQ(FocusChipLook::extraButton(m, true), B::none);  // no title, no button
    m.primaryChoiceTitle = "Rest 5 min";
    EXPECT_EQ(FocusChipLook::extraButton(m, true), B::primaryChoice);
    EXPECT_EQ(FocusChipLook::extraButton(m, false), B::none);
    EXPECT_EQ(FocusChipLook::waitingChoiceTitle(m), "Rest 5 min");
    m.snapshot->interval = FocusChipInterval::rest(at(300));
    EXPECT_EQ(FocusChipLook::pill(m), P::clock);
    EXPECT_EQ(FocusChipLook::extraButton(m, true), B::skip);
    EXPECT_EQ(FocusChipLook::waitingChoiceTitle(m), std::nullopt);
    m.announcement = "Rest \u2014 5 min";
    EXPECT_EQ(FocusChipLook::pill(m), P::announcement);

    // A grant takes the pill; the Skip button still follows the rest.
    m.countdown = NotchCountdown{
        "Continuing", "Adult", "Adult", 600, 0, at(0), NotchCountdown::Granularity::seconds};
    m.countdownSince = at(0);
    EXPECT_EQ(FocusChipLook::pill(m), P::countdown);
    EXPECT_EQ(FocusChipLook::extraButton(m, true), B::skip);
    struct Case {
        double now;
        double since;
        bool lingering;
        bool expanded;
    };
    const Case cases[] = {
        {0, 0, false, true},    {2.9, 0, false, true}, {3, 0, false, false},
        {3, 0, true, true},     {540, 0, false, true},  // 60 s left
        {539, 0, false, false},
    };
    for (const auto& c : cases) {
        m.now = at(c.now);
        m.countdownSince = at(c.since);
        EXPECT_EQ(FocusChipLook::doorExpanded(m, c.lingering), c.expanded) << c.now;
    }
    m.countdown.reset();
    EXPECT_EQ(FocusChipLook::doorExpanded(m, true), std::nullopt);
}

TEST(FocusChipLookTest, LingerNeedsHalfASecond) {
    ManualLoop loop{at(0)};
    ChipLinger linger(loop);
    linger.hover(true);
    loop.advance(0.3);
    linger.hover(false);
    loop.advance(1);
    EXPECT_FALSE(linger.lingering());
    linger.hover(true);
    loop.advance(0.5);
    EXPECT_TRUE(linger.lingering());
    linger.hover(false);
    EXPECT_FALSE(linger.lingering());
}

}  // namespace
}  // namespace lumivex
