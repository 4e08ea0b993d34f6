#include <cmath>

#include "HomeFixture.h"
#include "lumivex/present/home/HomeSky.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/theme/SkyLayout.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;

TEST(SkyEaseTest, ThePolynomialEasesMeetTheirEndsAndKnownPoints) {
    struct Case {
        Ease ease;
        double at, expected;
    };
    const Case cases[] = {
        {Ease::quadInOut, 0, 0},        {Ease::quadInOut, 0.25, 0.125}, {Ease::quadInOut, 0.5, 0.5},
        {Ease::quadInOut, 0.75, 0.875}, {Ease::quadInOut, 1, 1},        {Ease::cubicOut, 0, 0},
        {Ease::cubicOut, 0.5, 0.875},   {Ease::cubicOut, 1, 1},         {Ease::cubicOut, 2, 1},
        {Ease::quadInOut, -1, 0},
    };
    for (const Case& c : cases) {
        const Timing timing{curves::easeOut, 1, 0, c.ease};
        EXPECT_NEAR(timing.progress(c.at), c.expected, 1e-12) << int(c.ease) << " at " << c.at;
    }
}

class HomeSkyTest : public HomeTest {
  protected:
    HomeSkyTest() { defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true); }

    // Home shown in a visible window at `hour`, its sky drawn and its first motions over.
    HomeSky& drawn(bool reduceMotion = false, double hour = 12) {
        sky.reset();
        shownVisible(reduceMotion);
        hourNow = hour;
        sky = std::make_unique<HomeSky>(*model, loop, [this] { return hourNow; });
        sky->setDrawn(true);
        loop.advance(1);
        return *sky;
    }
    // The numbers `seconds` from now, leaving the loop there.
    SkyNumbers after(double seconds) {
        loop.advance(seconds);
        return sky->numbers();
    }
    void setAppState(AppState state) {
        auto s = model->state();
        s.state = state;
        model->setState(s);
    }

    double hourNow = 12;
    std::unique_ptr<HomeSky> sky;
};

// The moon moves aside for the launcher on the launcher's ease-in-out; under Reduce Motion it
// jumps. The hover lift moves it a little, and a close turns it back from where it is.
TEST_F(HomeSkyTest, TheMoonOpensWithTheLauncherAndTurnsBackFromWhereItIs) {
    auto& s = drawn();
    EXPECT_EQ(s.numbers().openness, 0);
    model->openLauncher();
    EXPECT_NEAR(after(0.14).openness, 0.5, 1e-6) << "half way at half time";
    EXPECT_EQ(after(0.15).openness, 1);
    model->closeLauncher(true);
    const double turning = after(0.1).openness;
    model->openLauncher();
    EXPECT_GE(s.numbers().openness, turning) << "no jump when it turns";
    EXPECT_GT(after(0.01).openness, turning);
    EXPECT_EQ(after(0.3).openness, 1);
    model->closeLauncher(false);
    loop.advance(1);
    model->moon().setHovered(true);
    EXPECT_NEAR(after(0.3).openness, 0.04, 1e-9) << "the hover lift";

    auto& reduced = drawn(true);
    model->openLauncher();
    EXPECT_EQ(reduced.numbers().openness, 1);
}

TEST_F(HomeSkyTest, TheCloudsAndTheGlowMoveWithTheStateHoverAndTheGlint) {
    auto& s = drawn();
    EXPECT_FLOAT_EQ(s.numbers().cover, 0.66f) << "the first look is taken as it is";
    setAppState(AppState::watching);
    const SkyNumbers mid = after(1);
    EXPECT_NEAR(mid.cover, (0.66 + 0.45) / 2, 1e-6) << "2 s ease-in-out, half way at 1 s";
    EXPECT_NEAR(mid.glow, 0.3, 1e-6) << "the glow moves with the clouds";
    EXPECT_FLOAT_EQ(after(1.01).cover, 0.45f);
    setAppState(AppState::idle);
    loop.advance(3);
    ASSERT_EQ(s.numbers().glow, 0);

    // Hover lights the glow over 0.12 s, ease-out: past half way at half time.
    model->moon().setHovered(true);
    const double lit = after(0.06).glow;
    EXPECT_GT(lit, 0.11);
    EXPECT_LT(lit, 0.22);
    EXPECT_FLOAT_EQ(after(0.07).glow, 0.22f);
    model->moon().setHovered(false);
    loop.advance(0.2);
    ASSERT_EQ(s.numbers().glow, 0);

    // The glint rises over 0.12 s and falls over a second.
    model->setAppActive(false);
    model->setAppActive(true);
    ASSERT_TRUE(model->moon().glinting());
    EXPECT_FLOAT_EQ(after(0.12).glow, 0.22f);
    EXPECT_FALSE(model->moon().glinting());
    EXPECT_NEAR(after(0.5).glow, 0.11, 0.01) << "half way down at half a second";
    EXPECT_EQ(after(0.51).glow, 0);

    // Under Reduce Motion the clouds take 0.35 s and hover lights at once.
    auto& reduced = drawn(true);
    setAppState(AppState::paused);
    EXPECT_FLOAT_EQ(after(0.36).cover, 0.86f);
    setAppState(AppState::idle);
    loop.advance(1);
    model->moon().setHovered(true);
    EXPECT_FLOAT_EQ(reduced.numbers().glow, 0.22f);
}

// The Rules panel darkens the sky by 48 % at night and 22 % in full daylight, over 0.6 s (0.2 s
// under Reduce Motion), and lights it again the same way.
TEST_F(HomeSkyTest, RulesDimTheSkyByTheHoursLight) {
    struct Case {
        bool reduce;
        double hour, seconds;
        float exposure;
    };
    for (const Case c :
         {Case{false, 12, 0.6, 0.78f}, Case{false, 0, 0.6, 0.52f}, Case{true, 0, 0.2, 0.52f}}) {
        SCOPED_TRACE(::testing::Message() << "hour " << c.hour << (c.reduce ? ", reduced" : ""));
        auto& s = drawn(c.reduce, c.hour);
        EXPECT_EQ(s.numbers().exposure, 1);
        model->openRules();
        const SkyNumbers mid = after(c.seconds / 2);
        EXPECT_NEAR(mid.dimming, 0.5, 1e-6);
        EXPECT_NEAR(mid.exposure, (1 + c.exposure) / 2, 1e-5);
        EXPECT_NEAR(after(c.seconds / 2 + 0.001).exposure, c.exposure, 1e-6);
        model->closeRules();
        EXPECT_EQ(after(c.seconds + 0.001).exposure, 1);
    }
}

TEST_F(HomeSkyTest, ReviewPullsTheSkyBackAndItsHologramPans) {
    auto& s = drawn();
    model->toggleReview();
    const double mid = after(0.3).pullBack;
    EXPECT_NEAR(mid, 0.875, 1e-6) << "ease-out over 0.6 s";
    EXPECT_EQ(after(0.31).pullBack, 1);
    s.setHologramPan(0.4);
    const double pan = after(0.25).pan;
    EXPECT_GT(pan, 0.2);
    EXPECT_LT(pan, 0.4);
    EXPECT_DOUBLE_EQ(after(0.25).pan, 0.4);
    s.setHologramPan(std::nullopt);
    EXPECT_EQ(after(0.5).pan, 0) << "no hologram pans back to 0";
    model->toggleReview();
    EXPECT_EQ(after(0.61).pullBack, 0);

    auto& reduced = drawn(true);
    model->toggleReview();
    reduced.setHologramPan(0.4);
    EXPECT_EQ(reduced.numbers().pullBack, 1);
    EXPECT_EQ(reduced.numbers().pan, 0.4);
}

// The demonstration's press cue pushes the moon in over 0.12 s and lets it out over 0.18 s; at
// rest the sky is not given a moon of its own.
TEST_F(HomeSkyTest, ThePressCueInsetsTheMoonAndLetsItGo) {
    defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, false);
    sky.reset();
    shownVisible();
    sky = std::make_unique<HomeSky>(*model, loop, [] { return 12.0; });
    sky->setDrawn(true);
    const Size pane{1200, 800};
    EXPECT_FALSE(sky->pressedMoon(pane));
    double deepest = 0;
    std::optional<Rect> pressed;
    for (int i = 0; i < 400 && model->moon().demoRunning(); ++i) {
        loop.advance(0.01);
        if (sky->numbers().press > deepest) {
            deepest = sky->numbers().press;
            pressed = sky->pressedMoon(pane);
        }
    }
    EXPECT_GT(deepest, 0.9) << "pressed in nearly all the way during its 0.18 s";
    ASSERT_TRUE(pressed);
    loop.advance(0.2);
    EXPECT_EQ(sky->numbers().press, 0);
    EXPECT_FALSE(sky->pressedMoon(pane));
    const Rect rest = HeroSky::moonRect(pane, sky->numbers().openness, 0, 0);
    EXPECT_LT(pressed->size.width, rest.size.width) << "drawn smaller while pressed";
}

TEST_F(HomeSkyTest, TheMoonWaxesOverTheWaxsDuration) {
    litDays(3);
    defaults.setInteger(MoonModel::kLastShownMarksKey, 1);
    shownVisible();
    sky = std::make_unique<HomeSky>(*model, loop, [] { return 12.0; });
    sky->setDrawn(true);
    const double from = sky->numbers().moon.phase;
    loop.advance(MoonModel::kWaxLead);
    ASSERT_TRUE(model->moon().waxRunning());
    const double to = model->moon().shown().phase;
    ASSERT_LT(from, to);
    EXPECT_NEAR(after(MoonModel::kWaxDuration / 2).moon.phase, (from + to) / 2, 1e-6)
        << "ease-in-out, half way at half time";
    EXPECT_DOUBLE_EQ(after(MoonModel::kWaxDuration / 2).moon.phase, to);
}

// While Home moves and is drawn, its views are told once a frame on the loop; the last frame
// shows the ends, and nothing is told while Home is not drawn. A change of the model reaches
// them after the numbers have their new targets.
// A frame can take a while to draw (a loaded machine): the last frame still draws every motion at
// its end, not where it was as the frame began (the moon line stayed half faded under the hover
// hint).
TEST_F(HomeSkyTest, TheLastFrameDrawsTheEndsWhenFramesAreSlowToDraw) {
    for (const double drawing : {0.005, 0.02, 0.05, 0.12}) {
        auto& s = drawn();
        int frames = 0;
        bool movingAtLastFrame = true;
        double hintAtLastFrame = -1;
        const Subscription watching = s.changed().subscribe([&](Change change) {
            if (change != Change::motion) return;
            ++frames;
            movingAtLastFrame = s.animating();
            hintAtLastFrame = model->motion().hintFraction();
            loop.virtualClock().advance(drawing);  // the time the frame takes to draw
        });
        model->moon().setHovered(!model->moon().hovered());
        loop.advance(2);
        EXPECT_GT(frames, 0) << drawing;
        EXPECT_FALSE(s.framesRunning()) << drawing;
        EXPECT_FALSE(movingAtLastFrame) << "a frame of " << drawing << " s";
        EXPECT_EQ(hintAtLastFrame, model->moon().hovered() ? 1 : 0) << drawing;
    }
}

// Drawing the last frame of a motion may start another at once: as the launcher's last frame
// hides it, the moon comes back under the resting pointer and its hover starts the hint's
// cross-fade inside that frame. The new motion gets frames of its own and is drawn to its end.
TEST_F(HomeSkyTest, AMotionStartedWhileTheLastFrameDrawsIsDrawnToItsEnd) {
    auto& s = drawn();
    model->openLauncher();
    loop.advance(1);
    double hintDrawn = -1;
    const Subscription watching = s.changed().subscribe([&](Change change) {
        if (change != Change::motion) return;
        hintDrawn = model->motion().hintFraction();
        // The frame that draws the launcher gone hands the pointer back to the moon.
        if (model->motion().launcherOpacity() == 0 && !model->moon().hovered())
            model->moon().setHovered(true);
    });
    model->closeLauncher(true);
    loop.advance(2);
    ASSERT_TRUE(model->moon().hovered());
    EXPECT_EQ(model->motion().hintFraction(), 1);
    EXPECT_EQ(hintDrawn, 1) << "the hint's cross-fade drawn to its end";
    EXPECT_FALSE(s.framesRunning());
}

// A motion cut off by a window that covers Home (a door) ends while nothing is drawn: drawn
// again, Home gets one frame at the motion's end, not the picture it had when it was covered.
TEST_F(HomeSkyTest, AMotionThatEndedUnseenIsDrawnAtItsEndWhenHomeIsSeenAgain) {
    auto& s = drawn();
    double openness = -1, launcher = -1;
    int frames = 0;
    const Subscription watching = s.changed().subscribe([&](Change change) {
        if (change != Change::motion) return;
        ++frames;
        openness = s.numbers().openness;
        launcher = model->motion().launcherOpacity();
    });
    model->openLauncher();
    loop.advance(0.1);
    ASSERT_GT(frames, 0);
    ASSERT_LT(launcher, 1) << "the launcher is on its way in";
    s.setDrawn(false);
    loop.advance(2);
    ASSERT_LT(launcher, 1) << "no frames while covered";
    frames = 0;
    s.setDrawn(true);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(openness, 1);
    EXPECT_EQ(launcher, 1);
    EXPECT_FALSE(s.framesRunning());

    // Covered and seen again part of the way, the motion goes on from where it is.
    model->closeLauncher(true);
    loop.advance(0.05);
    s.setDrawn(false);
    loop.advance(0.05);
    frames = 0;
    s.setDrawn(true);
    EXPECT_GE(frames, 1);
    EXPECT_TRUE(s.framesRunning());
    loop.advance(2);
    EXPECT_EQ(launcher, 0);
    EXPECT_FALSE(s.framesRunning());
}

TEST_F(HomeSkyTest, FramesRunOnTheLoopWhileHomeMovesAndIsDrawn) {
    auto& s = drawn();
    ASSERT_FALSE(s.framesRunning());
    std::vector<Change> told;
    double openAtLastFrame = -1;
    const Subscription watching = s.changed().subscribe([&](Change change) {
        told.push_back(change);
        if (change == Change::motion) openAtLastFrame = s.numbers().openness;
    });
    model->openLauncher();
    ASSERT_EQ(told, std::vector<Change>{Change::state});
    EXPECT_TRUE(s.framesRunning());
    loop.advance(1);
    const auto frames = std::count(told.begin(), told.end(), Change::motion);
    EXPECT_GE(frames, 16) << "about 60 a second over the 0.28 s";
    EXPECT_LE(frames, 19);
    EXPECT_EQ(openAtLastFrame, 1);
    EXPECT_FALSE(s.framesRunning());

    told.clear();
    s.setDrawn(false);
    model->closeLauncher(true);
    loop.advance(1);
    EXPECT_EQ(told, std::vector<Change>{Change::state}) << "no frames while not drawn";
    EXPECT_FALSE(s.framesRunning());

    // Settling jumps every motion, the model's fades with the sky's numbers.
    s.setDrawn(true);
    model->openLauncher();
    s.settle();
    EXPECT_FALSE(s.animating());
    EXPECT_EQ(s.numbers().openness, 1);
    EXPECT_EQ(model->motion().launcherOpacity(), 1);
}

}  // namespace
}  // namespace lumivex::testing
