#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lumivex/present/AppSettings.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/OnboardingSky.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "present/onboarding/OnboardingFixture.h"

namespace lumivex::testing {
namespace {

using onboarding::OnboardingModel;
using onboarding::OnboardingNumbers;
using onboarding::OnboardingSky;
using onboarding::Step;

// The eases onboarding's motion runs on are Qt's easing curves of the same names, to the last
// digit: the values below are what QEasingCurve gives (OutBack with its default overshoot), so the
// sky moves as a Qt animation would move it.
TEST(OnboardingEaseTest, TheEasesGiveTheToolkitsValues) {
    struct Case {
        double at, backOut, cubicInOut, cubicOut;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {0.1, 0.40882798000000009, 0.004000000000000001, 0.27099999999999991},
        {0.25, 0.81740968750000009, 0.0625, 0.578125},
        {0.4, 1.0290275200000001, 0.25600000000000006, 0.78400000000000003},
        {0.5, 1.0876975, 0.5, 0.875},
        {0.6, 1.0993516800000001, 0.74399999999999999, 0.93599999999999994},
        {0.75, 1.0641365625000001, 0.9375, 0.984375},
        {0.9, 1.0143142199999999, 0.996, 0.999},
        {1, 1, 1, 1},
        {1.5, 1, 1, 1},  // held to the end
        {-1, 0, 0, 0},   // and to the start
    };
    auto at = [](Ease ease, double t) { return Timing{{}, 1, 0, ease}.progress(t); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_DOUBLE_EQ(at(Ease::backOut, c.at), c.backOut);
        EXPECT_DOUBLE_EQ(at(Ease::cubicInOut, c.at), c.cubicInOut);
        EXPECT_DOUBLE_EQ(at(Ease::cubicOut, c.at), c.cubicOut);
    }
    // The overshooting curve meets its ends exactly, as Qt's does: a number moved on it
    // stands exactly where it started and ends exactly on its target.
    for (const double end : {0.0, 1.0}) EXPECT_EQ(at(Ease::backOut, end), end);
}

class OnboardingSkyTest : public OnboardingTest {
  protected:
    // The sky over the model as it stands, drawn.
    OnboardingSky& drawn(bool reduceMotion = false, Step step = Step::open) {
        sky.reset();
        makeModel(reduceMotion);
        goTo(step);
        sky = std::make_unique<OnboardingSky>(*model, loop);
        sky->setDrawn(true);
        return *sky;
    }
    OnboardingNumbers after(double seconds) {
        loop.advance(seconds);
        return sky->numbers();
    }
    // Done on the last step, both permissions given.
    void done() {
        goTo(Step::letItSee);
        accessibility.setTrusted(true);
        screenProbe = PermissionState::granted();
        model->permissions().shown();
        loop.runUntilIdle();
        model->pressForward();
        ASSERT_TRUE(model->committed());
    }

    std::unique_ptr<OnboardingSky> sky;
};

TEST_F(OnboardingSkyTest, TheFirstLookIsTakenAsTheModelHasIt) {
    auto& s = drawn(false, Step::feelIt);
    EXPECT_EQ(s.numbers(), (OnboardingNumbers{0.75, 0, 0, 1, 0, 1}));
    EXPECT_FALSE(s.animating());
    EXPECT_FALSE(s.framesRunning());
    EXPECT_DOUBLE_EQ(s.numbers().moonPhase(), OnboardingModel::moonPhase(0.75, 0));
}

// A step's progress overshoots a little on its way over 0.9 s; Back moves it down the same way.
// Under Reduce Motion it jumps.
TEST_F(OnboardingSkyTest, TheProgressOvershootsOnItsWayAndJumpsUnderReduceMotion) {
    auto& s = drawn();
    model->pressForward();
    ASSERT_EQ(model->step(), Step::layers);
    EXPECT_EQ(s.numbers().progress, 0) << "leaves from where it was";
    EXPECT_DOUBLE_EQ(after(0.45).progress, 0.25 * 1.0876975) << "past its end at half time";
    double highest = 0;
    for (int i = 0; i < 50; ++i) highest = std::max(highest, after(0.01).progress);
    EXPECT_GT(highest, 0.27);
    EXPECT_LT(highest, 0.28);
    EXPECT_EQ(after(0.01).progress, 0.25);
    EXPECT_FALSE(s.animating());
    model->back();
    EXPECT_NEAR(after(0.45).progress, 0.25 - 0.25 * 1.0876975, 1e-12) << "below 0 on the way";
    EXPECT_EQ(after(0.45).progress, 0);

    auto& reduced = drawn(true);
    model->pressForward();
    EXPECT_EQ(reduced.numbers().progress, 0.25);
}

// Done settles the moon into Home's place over 0.6 s and fades the front over 0.25 s; after the
// wane's delay the moon wanes for as long as Home waits to take over (2 s, 0.35 s under Reduce
// Motion, where the settle jumps).
TEST_F(OnboardingSkyTest, DoneSettlesTheMoonFadesTheFrontAndWanesItOnTheModelsTimings) {
    struct Case {
        bool reduce;
        double settleAtHalf;  // 0.3 s in
        double wane;
    };
    for (const Case c : {Case{false, 0.5, 2.0}, Case{true, 1, 0.35}}) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "full motion");
        drawn(c.reduce);
        done();
        // Any step's own entrance from getting here is over.
        loop.advance(0.125);
        EXPECT_NEAR(sky->numbers().frontOpacity, 1 - 0.875, 1e-12) << "ease-out over 0.25 s";
        EXPECT_NEAR(after(0.175).settle, c.settleAtHalf, 1e-12);
        EXPECT_EQ(sky->numbers().wane, 0);
        EXPECT_EQ(after(0.3).settle, 1);
        EXPECT_EQ(sky->numbers().frontOpacity, 0);
        loop.advance(OnboardingModel::kWaneDelay - 0.6);
        ASSERT_EQ(model->wane(), 1);
        EXPECT_NEAR(after(c.wane / 2).wane, 0.5, 1e-9) << "ease-in-out, half way at half time";
        EXPECT_NEAR(sky->numbers().moonPhase(), 0.96 * 0.5, 1e-9);
        EXPECT_EQ(after(c.wane / 2).wane, 1);
        EXPECT_EQ(sky->numbers().moonPhase(), 0);
        defaults.setInteger(AppSettings::onboardingStep.key, 0);
    }
}

// A new step fades in over 0.2 s as it rises 8 points into place, both easing out; under Reduce
// Motion it only fades, over 0.12 s.
TEST_F(OnboardingSkyTest, ANewStepFadesAndRisesIn) {
    struct Case {
        bool reduce;
        double fade, rise;
    };
    for (const Case c : {Case{false, 0.2, 8}, Case{true, 0.12, 0}}) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "full motion");
        auto& s = drawn(c.reduce, Step::layers);
        model->alwaysOn().refreshRunningApps();  // a change that is no new step moves nothing
        EXPECT_FALSE(s.animating());
        for (const bool forward : {true, false}) {
            forward ? model->pressForward() : model->back();
            EXPECT_EQ(s.numbers().stepOpacity, 0);
            EXPECT_EQ(s.numbers().stepRise, c.rise);
            const OnboardingNumbers mid = after(c.fade / 2);
            EXPECT_NEAR(mid.stepOpacity, 0.875, 1e-12);
            EXPECT_NEAR(mid.stepRise, c.rise / 8, 1e-12);
            EXPECT_EQ(after(c.fade / 2).stepOpacity, 1);
            loop.advance(1);
            EXPECT_EQ(s.numbers().stepRise, 0);
        }
    }
}

// While something moves and the view is drawn, its views are told once a frame on the loop; the
// last frame draws the ends, and nothing is told while the view is not drawn. Drawn again, it is
// told one frame at once, where the motion now stands.
TEST_F(OnboardingSkyTest, FramesRunOnTheLoopWhileSomethingMovesAndTheViewIsDrawn) {
    auto& s = drawn();
    std::vector<Change> told;
    OnboardingNumbers atLastFrame;
    const Subscription watching = s.changed().subscribe([&](Change change) {
        told.push_back(change);
        if (change == Change::motion) atLastFrame = s.numbers();
    });
    model->pressForward();
    ASSERT_EQ(told, std::vector<Change>{Change::state});
    EXPECT_TRUE(s.framesRunning());
    loop.advance(2);
    const auto frames = std::count(told.begin(), told.end(), Change::motion);
    EXPECT_GE(frames, 54) << "about 60 a second over the 0.9 s";
    EXPECT_LE(frames, 56);
    EXPECT_EQ(atLastFrame, (OnboardingNumbers{0.25, 0, 0, 1, 0, 1}));
    EXPECT_FALSE(s.framesRunning());

    told.clear();
    s.setDrawn(false);
    model->pressForward();
    loop.advance(0.3);
    EXPECT_EQ(told, std::vector<Change>{Change::state}) << "no frames while not drawn";
    EXPECT_FALSE(s.framesRunning());
    told.clear();
    s.setDrawn(true);
    EXPECT_EQ(told, std::vector<Change>{Change::motion});
    EXPECT_EQ(atLastFrame, s.numbers());
    EXPECT_GT(atLastFrame.progress, 0.25) << "on its way";
    EXPECT_TRUE(s.framesRunning());
    loop.advance(1);
    EXPECT_EQ(atLastFrame.progress, 0.5);
    EXPECT_FALSE(s.framesRunning());

    // Settling jumps every motion to its end.
    model->pressForward();
    s.settle();
    EXPECT_FALSE(s.animating());
    EXPECT_EQ(s.numbers(), (OnboardingNumbers{0.75, 0, 0, 1, 0, 1}));
}

// A frame can take a while to draw (a loaded machine): the last frame still draws every number at
// its end, not where it stood as the frame began.
TEST_F(OnboardingSkyTest, TheLastFrameDrawsTheEndsWhenFramesAreSlowToDraw) {
    for (const double drawing : {0.005, 0.02, 0.05, 0.12}) {
        SCOPED_TRACE(drawing);
        auto& s = drawn();
        bool movingAtLastFrame = true;
        OnboardingNumbers atLastFrame;
        const Subscription watching = s.changed().subscribe([&](Change change) {
            if (change != Change::motion) return;
            movingAtLastFrame = s.animating();
            atLastFrame = s.numbers();
            loop.virtualClock().advance(drawing);  // the time the frame takes to draw
        });
        model->pressForward();
        loop.advance(2);
        EXPECT_FALSE(s.framesRunning());
        EXPECT_FALSE(movingAtLastFrame);
        EXPECT_EQ(atLastFrame, (OnboardingNumbers{0.25, 0, 0, 1, 0, 1}));
    }
}

}  // namespace
}  // namespace lumivex::testing
