#include <gtest/gtest.h>

#include "lumivex/present/AppSettings.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/theme/SkyLook.h"
#include "present/onboarding/OnboardingFixture.h"

namespace lumivex::testing {
namespace {

using onboarding::OnboardingModel;
using onboarding::Step;
using Forward = OnboardingModel::Footer::Forward;

TEST(OnboardingStepTest, StoredStepIsClampedAndOddValuesOpenTheFirstStep) {
    struct Case {
        std::optional<Json> stored;
        Step expected;
    };
    const Case cases[] = {
        {Json(-2), Step::open},
        {Json(0), Step::open},
        {Json(1), Step::layers},
        {Json(3), Step::feelIt},
        {Json(4), Step::letItSee},
        {Json(7), Step::letItSee},
        {Json(std::uint64_t(1) << 63), Step::letItSee},
        {std::nullopt, Step::open},
        {Json("3"), Step::open},
        {Json(2.5), Step::open},
        {Json(true), Step::open},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onboarding::clampedStep(c.stored), c.expected)
            << (c.stored ? c.stored->dump() : "missing");
    }
    EXPECT_EQ(onboarding::stepFromRaw(4), Step::letItSee);
    EXPECT_EQ(onboarding::stepFromRaw(5), std::nullopt);
    EXPECT_EQ(onboarding::stepFromRaw(-1), std::nullopt);
}

TEST(OnboardingStepTest, PageDotsFillOnlyTheCurrentStep) {
    EXPECT_EQ(onboarding::pageDots(4, 5), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(onboarding::pageDots(0, 5), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(onboarding::pageDots(0, 0).empty());
}

TEST_F(OnboardingTest, FirstLaunchOpensOnTheCardNamedForScreenReaders) {
    EXPECT_EQ(model->step(), Step::open);
    EXPECT_EQ(model->stepLabel(), "Step 1 of 5, Lumivex");
    EXPECT_EQ(model->title(Step::open).title, "Lumivex.");
    goTo(Step::alwaysOn);
    EXPECT_EQ(model->stepLabel(), "Step 3 of 5, Always on");
}

TEST_F(OnboardingTest, BackNeverLowersTheFurthestStepAndARelaunchReturnsThere) {
    goTo(Step::layers);
    goTo(Step::alwaysOn);
    goTo(Step::feelIt);
    model->back();
    EXPECT_EQ(model->step(), Step::alwaysOn);
    model->back();
    EXPECT_EQ(model->step(), Step::layers);
    EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 3);
    relaunch();
    EXPECT_EQ(model->step(), Step::feelIt);
    model->back();
    model->back();
    model->back();
    EXPECT_EQ(model->step(), Step::open);
    EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 3);
}

TEST_F(OnboardingTest, FootersOfTheFirstFourSteps) {
    struct Row {
        Step step;
        std::optional<Step> back;
        Forward forward;
        std::string title;
        std::optional<Step> target;
    };
    const Row rows[] = {
        {Step::open, std::nullopt, Forward::next, "Continue", Step::layers},
        {Step::layers, Step::open, Forward::next, "Continue", Step::alwaysOn},
        {Step::alwaysOn, Step::layers, Forward::next, "Try the notice", Step::feelIt},
        {Step::feelIt, Step::alwaysOn, Forward::none, "", std::nullopt},
    };
    for (const auto& row : rows) {
        goTo(row.step);
        const auto footer = model->footer();
        EXPECT_EQ(footer.back, row.back);
        EXPECT_EQ(footer.forward, row.forward);
        EXPECT_EQ(footer.forwardTitle, row.title);
        EXPECT_EQ(footer.forwardTarget, row.target);
        // Return presses the forward button; the practice step has none.
        model->pressForward();
        EXPECT_EQ(model->step(), row.target.value_or(row.step));
    }
}

TEST_F(OnboardingTest, QuitAsksTheHost) {
    model->quit();
    EXPECT_EQ(quits, 1);
}

// The sky's progress overshoots a little and its settle eases in and out, both at once under
// Reduce Motion; the wane always runs, for as long as Home waits to take over.
TEST_F(OnboardingTest, TheSkyMovesOnTheModelsTimingsAndTheWaneEndsAsHomeTakesOver) {
    using Motion = OnboardingModel::SkyMotion;
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        makeModel(reduce);
        EXPECT_EQ(model->progressMotion(), (Motion{0.9, Motion::Curve::backOut, reduce}));
        EXPECT_EQ(model->settleMotion(), (Motion{0.6, Motion::Curve::cubicInOut, reduce}));
        const Motion wane = model->waneMotion();
        EXPECT_EQ(wane, (Motion{reduce ? 0.35 : 2.0, Motion::Curve::cubicInOut, false}));

        goTo(Step::letItSee);
        accessibility.setTrusted(true);
        screenProbe = PermissionState::granted();
        model->permissions().shown();
        loop.runUntilIdle();
        const int before = finishes;
        model->pressForward();
        loop.advance(OnboardingModel::kWaneDelay + 0.001);
        ASSERT_EQ(model->wane(), 1);
        loop.advance(wane.duration - 0.01);
        EXPECT_EQ(finishes, before) << "Home waits while the sky wanes";
        loop.advance(0.02);
        EXPECT_EQ(finishes, before + 1);
        defaults.setInteger(AppSettings::onboardingStep.key, 0);
    }
}

TEST_F(OnboardingTest, HandOverFinishesAfterTheWaneAndForgetsTheStep) {
    goTo(Step::letItSee);
    accessibility.setTrusted(true);
    screenProbe = PermissionState::granted();
    model->permissions().shown();
    loop.runUntilIdle();
    ASSERT_EQ(model->footer().forward, Forward::done);

    model->pressForward();
    model->pressForward();  // a second Done changes nothing
    EXPECT_TRUE(model->committed());
    EXPECT_EQ(model->settle(), 1);
    EXPECT_EQ(model->wane(), 0);
    loop.advance(0.89);
    EXPECT_EQ(model->wane(), 0);
    loop.advance(0.02);
    EXPECT_EQ(model->wane(), 1);
    loop.advance(1.98);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 4);
    loop.advance(0.02);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 0);
    loop.advance(10);
    EXPECT_EQ(finishes, 1);
}

TEST_F(OnboardingTest, HandOverWithReduceMotionTakesOneAndAQuarterSeconds) {
    model->setReduceMotion(true);
    goTo(Step::letItSee);
    accessibility.setTrusted(true);
    model->permissions().shown();
    loop.runUntilIdle();
    model->pressForward();  // asks screen capture (never asked on this machine)
    ASSERT_EQ(screenRequests, 1);
    model->pressForward();  // Done
    loop.advance(1.24);
    EXPECT_EQ(finishes, 0);
    loop.advance(0.02);
    EXPECT_EQ(finishes, 1);
}

TEST_F(OnboardingTest, ViewRemovedDuringTheHandOverNeverFinishes) {
    goTo(Step::letItSee);
    accessibility.setTrusted(true);
    screenProbe = PermissionState::granted();
    model->permissions().shown();
    loop.runUntilIdle();
    model->pressForward();
    loop.advance(1.0);
    model.reset();
    loop.advance(10);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(defaults.integer(AppSettings::onboardingStep.key), 4);
    relaunch();
    EXPECT_EQ(model->step(), Step::letItSee);
    EXPECT_FALSE(model->committed());
}

TEST_F(OnboardingTest, ColourSchemeFollowsTheSkysHorizonOnlyWhileTheSkyIsDrawn) {
    using Theme::Appearance;
    EXPECT_EQ(OnboardingModel::colorScheme(12, true), Appearance::light);
    EXPECT_EQ(OnboardingModel::colorScheme(0, true), Appearance::dark);
    EXPECT_EQ(OnboardingModel::colorScheme(12, false), Appearance::dark);
    // Light exactly when the horizon is brighter than the threshold, at every minute of a day.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const double hour = minute / 60.0;
        const bool light = HeroSky::relativeLuminance(HeroSky::look(hour).horizonHex) >
                           HeroSky::kLightLuminanceThreshold;
        EXPECT_EQ(OnboardingModel::colorScheme(hour, true) == Appearance::light, light) << hour;
    }
    defaults.setBool(AppSettings::heroSky.key, false);
    EXPECT_EQ(model->colorScheme(true), Appearance::dark);
}

TEST_F(OnboardingTest, MoonGrowsWithTheStepsAndWanesToNothing) {
    EXPECT_DOUBLE_EQ(OnboardingModel::moonPhase(0, 0), 0.18);
    EXPECT_DOUBLE_EQ(OnboardingModel::moonPhase(1, 0), 0.96);
    EXPECT_DOUBLE_EQ(OnboardingModel::moonPhase(0.5, 1), 0);
    goTo(Step::feelIt);
    EXPECT_DOUBLE_EQ(model->progress(), 0.75);
}

}  // namespace
}  // namespace lumivex::testing
