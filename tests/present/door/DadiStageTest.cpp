#include <gtest/gtest.h>

#include <cmath>
#include "lumivex/platform/loop/ManualLoop.h"

#include "lumivex/present/door/DadiCoverage.h"
#include "lumivex/present/door/DadiSkyPlacement.h"
#include "present/door/StageFakes.h"
#include "support/PresenterWorld.h"

namespace lumivex::testing {
namespace {

TEST(DadiCoverageTest, HeroIsTheAnchorThenThePointerThenTheFirstScreen) {
    using DadiCoverage::plan;
    using DadiCoverage::Plan;
    const std::vector<std::string> two = {"left", "right"};
    struct Case {
        std::optional<std::string> anchor, pointer;
        std::optional<std::string> hero;
    };
    const Case cases[] = {
        {"right", "left", "right"},  // anchor on the second display wins over the pointer
        {std::nullopt, "right", "right"},
        {"gone", "right", "right"},  // an anchor on no screen is skipped
        {"gone", "away", "left"},    // both off every screen: the first
        {std::nullopt, std::nullopt, "left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan(two, c.anchor, c.pointer), (Plan{two, c.hero}))
            << c.anchor.value_or("nil") << " / " << c.pointer.value_or("nil");
    }
    EXPECT_EQ(plan({}, "left", "left"), Plan{});
    // Screens without an id share "" and can still be the hero.
    EXPECT_EQ(plan({"", ""}, "", std::nullopt), (Plan{{"", ""}, ""}));
}

TEST(DadiCoverageTest, PointerScreenFallsBackToTheMainScreen) {
    const std::vector<ScreenInfo> screens = {
        ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 25, 1440, 875)},
        ScreenInfo{"right", Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080)}};
    EXPECT_EQ(DadiCoverage::screenAt(screens, {1440, 10}, screens[0])->id, "right");
    EXPECT_EQ(DadiCoverage::screenAt(screens, {-1, -1}, screens[0])->id, "main");
    EXPECT_FALSE(DadiCoverage::screenAt({}, {0, 0}, std::nullopt));
    EXPECT_EQ(DadiCoverage::frameText(Rect(1440, 0, 1920, 1080.4)), "(1440,0 1920x1080)");
}

class DadiStageTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    DadiStageTest() {
        displays.screenList = {
            ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 25, 1440, 875), true, 2},
            ScreenInfo{"right", Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080), false, 1}};
        displays.pointer = Point{100, 100};
    }
    DadiStageClaim claim(std::optional<std::string> anchor = std::nullopt) {
        DadiStageClaim c;
        c.anchorDisplay = std::move(anchor);
        c.onEscape = [this] { ++escapes; };
        return c;
    }
    FakeStagePanel& panel(std::size_t i) { return static_cast<FakeStagePanel&>(*stage.panel(i)); }
    bool down() const { return !stage.current() && stage.panelCount() == 0; }

    FakePanelFactory factory;
    DadiWindowStage stage{{loop, displays, log, factory}};
    int escapes = 0;
};

TEST_F(DadiStageTest, OpensOnePanelPerDisplayAndKeysTheHero) {
    stage.present(claim("right"));
    ASSERT_EQ(stage.panelCount(), 2u);
    EXPECT_EQ(panel(1).frame(), Rect(1440, 0, 1920, 1080));
    EXPECT_EQ(stage.model().heroDisplay(), "right");
    EXPECT_EQ(factory.record.keyedDisplays, std::vector<std::string>{"right"});
    EXPECT_TRUE(panel(0).takesMouse);
    EXPECT_FALSE(panel(0).joinsAllSpaces);
    panel(0).escape();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "dadi window: screen=(0,0 1440x900) window=(0,0 1440x900) hero=0",
                               "dadi window: screen=(1440,0 1920x1080) window=(1440,0 1920x1080) "
                               "hero=1",
                               "dadi stage: door opened across 2 screen(s)"}));

    // Presenting again for the same hero neither rebuilds nor re-keys; a new hero is keyed.
    stage.present(claim("right"));
    stage.present(claim("main"));
    EXPECT_EQ(factory.record.made, 2);
    EXPECT_EQ(factory.record.keyedDisplays, (std::vector<std::string>{"right", "main"}));
}

TEST_F(DadiStageTest, ReleaseThenPresentInOneTurnKeepsTheStageUp) {
    stage.present(claim());
    stage.release(DadiSurfaceKind::door);
    stage.present(claim());
    loop.advance(5);
    EXPECT_FALSE(stage.model().closing());
    EXPECT_EQ(stage.panelCount(), 2u);
    EXPECT_EQ(factory.record.tornDown, 0);
}

TEST_F(DadiStageTest, CloseWaitsForTheFarewellAndAPresentCancelsIt) {
    struct Case {
        bool reduceMotion;
        double delay;
    };
    for (const Case c : {Case{false, 1.2}, Case{true, 0.35}}) {
        displays.reduceMotionOn = c.reduceMotion;
        stage.present(claim());
        stage.release(DadiSurfaceKind::door);
        loop.runUntilIdle();
        EXPECT_TRUE(stage.model().closing());
        EXPECT_FALSE(panel(0).takesMouse);
        loop.advance(c.delay - 0.01);
        EXPECT_EQ(stage.panelCount(), 2u);
        loop.advance(0.01);
        EXPECT_TRUE(down()) << c.delay;
        EXPECT_FALSE(stage.model().claim());
        EXPECT_FALSE(stage.model().heroDisplay());
    }

    // A present during the close cancels it and replaces the claim.
    displays.reduceMotionOn = false;
    stage.present(claim("main"));
    stage.release(DadiSurfaceKind::door);
    loop.runUntilIdle();
    loop.advance(0.6);
    int replaced = 0;
    auto second = claim("right");
    second.onEscape = [&replaced] { ++replaced; };
    stage.present(second);
    EXPECT_FALSE(stage.model().closing());
    EXPECT_TRUE(panel(0).takesMouse);
    stage.model().claim()->onEscape();
    EXPECT_EQ(replaced, 1);
    loop.advance(5);
    EXPECT_EQ(stage.panelCount(), 2u);
}

TEST_F(DadiStageTest, PresentWhileUpKeepsTheClaimButTakesItsEscapeAndSpaces) {
    stage.present(claim("main"));
    int later = 0;
    auto second = claim("main");
    second.joinsAllSpaces = true;
    second.onEscape = [&later] { ++later; };
    stage.present(second);
    stage.model().claim()->onEscape();
    EXPECT_EQ(escapes, 1) << "the model keeps the first claim";
    panel(1).escape();
    EXPECT_EQ(later, 1) << "the panels take the new Escape action";
    EXPECT_TRUE(panel(1).joinsAllSpaces);
}

TEST_F(DadiStageTest, DisplaysChangingBetweenPresents) {
    stage.present(claim());
    // Same displays, one moved and resized: the panel follows, nothing is rebuilt.
    displays.screenList[1].frame = Rect(0, 900, 2560, 1440);
    stage.present(claim());
    EXPECT_EQ(factory.record.made, 2);
    EXPECT_EQ(factory.record.moved, 1);
    EXPECT_EQ(panel(1).frame(), Rect(0, 900, 2560, 1440));
    // A third display rebuilds every panel.
    displays.screenList.push_back(ScreenInfo{"third", Rect(-1280, 0, 1280, 1024), {}});
    stage.present(claim());
    EXPECT_EQ(factory.record.made, 5);
    EXPECT_EQ(factory.record.tornDown, 2);
    EXPECT_EQ(stage.panelCount(), 3u);
}

TEST_F(DadiStageTest, NoScreensAndTeardownAtAnyTime) {
    displays.screenList.clear();
    stage.present(claim());
    EXPECT_EQ(stage.panelCount(), 0u);
    EXPECT_EQ(stage.heroWindow(), nullptr);
    EXPECT_EQ(factory.record.keyed, 0);
    EXPECT_EQ(log.lines().back(), "dadi stage: door opened across 0 screen(s)");
    stage.teardown();

    // A teardown while a close is pending leaves nothing for the close to do.
    displays.screenList = {ScreenInfo{"main", Rect(0, 0, 800, 600), {}}};
    stage.present(claim());
    stage.release(DadiSurfaceKind::door);
    loop.runUntilIdle();
    log.clear();
    stage.teardown();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"dadi teardown: window=(0,0 800x600)"});
    stage.present(claim());
    loop.advance(2);
    EXPECT_EQ(stage.panelCount(), 1u) << "the stale close does not take the new stage down";
    // A release while down does nothing.
    stage.teardown();
    stage.release(DadiSurfaceKind::door);
    EXPECT_FALSE(stage.armedClose());
}

}  // namespace
}  // namespace lumivex::testing

namespace lumivex::testing {
namespace {

TEST(DadiSkyPlacementTest, MoonAndCardAtTheDesignedSizes) {
    const auto near = [](const Rect& a, const Rect& b) {
        return std::abs(a.minX() - b.minX()) < 0.1 && std::abs(a.minY() - b.minY()) < 0.1 &&
               std::abs(a.width() - b.width()) < 0.1 && std::abs(a.height() - b.height()) < 0.1;
    };
    EXPECT_EQ(DadiSkyPlacement::moonRect({1440, 900}), Rect(834, 212, 236, 236));
    EXPECT_TRUE(near(DadiSkyPlacement::moonRect({1920, 1080}), Rect(1127.7, 254.4, 283.2, 283.2)));
    // A narrow window: the right-edge margin wins over the card.
    const Rect narrow = DadiSkyPlacement::moonRect({800, 900});
    EXPECT_DOUBLE_EQ(narrow.maxX(), 800 - 16);
    const Point card = DadiSkyPlacement::cardOrigin({1920, 1080});
    EXPECT_NEAR(card.x, 253.3, 0.05);
    EXPECT_NEAR(card.y, 266.4, 0.05);
}

}  // namespace
}  // namespace lumivex::testing
