// The moon as a part of Home: driven through Home's inputs, read through `moon()`.

#include "HomeFixture.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;
using Phase = NurtureMoon::Demonstration::Phase;

constexpr const char* kLastShown = "nurture.lastShownMarks.v1";
constexpr const char* kFirstMark = "nurture.firstMarkLanded.v1";

TEST_F(HomeTest, FirstLitDayWaxesFromAnUnmarkedMoon) {
    litDays(1);
    defaults.setBool("nurture.launcherOpened.v1", true);  // no demonstration after the wax
    auto& m = shownVisible();
    EXPECT_EQ(defaults.boolean(kFirstMark), true) << "the first mark is written on refresh";
    EXPECT_EQ(m.moon().shown().marks, 0);
    EXPECT_FALSE(m.moon().shown().everMarked);
    EXPECT_EQ(m.moon().shown().phase, 0);
    EXPECT_TRUE(m.moon().waxRunning());
    loop.advance(0.39);
    EXPECT_EQ(m.moon().shown().marks, 0);
    loop.advance(0.02);
    EXPECT_EQ(m.moon().shown().marks, 1);
    EXPECT_DOUBLE_EQ(m.moon().shown().phase, 1 * 0.92 / 30 + 0.08);
    EXPECT_DOUBLE_EQ(m.moon().animation(), 2.5);
    EXPECT_FALSE(defaults.integer(kLastShown)) << "the count is written only after the wax";
    loop.advance(2.5);
    EXPECT_EQ(defaults.integer(kLastShown), 1);
    EXPECT_FALSE(m.moon().waxRunning());
}

// A Home with no marks yet, shown and refreshed, has nothing to remember: nothing is written.
TEST_F(HomeTest, NoMarksWriteNoCount) {
    defaults.setBool("nurture.launcherOpened.v1", true);
    auto& m = shownVisible();
    m.moon().refresh();
    loop.advance(5);
    EXPECT_EQ(m.moon().shown().marks, 0);
    EXPECT_FALSE(defaults.contains(kLastShown));
}

TEST_F(HomeTest, FewerMarksThanLastShownShowAtOnce) {
    litDays(3);
    defaults.setInteger(kLastShown, 7);
    auto& m = shownVisible();
    EXPECT_FALSE(m.moon().waxPending());
    EXPECT_EQ(m.moon().shown().marks, 3);
    EXPECT_EQ(defaults.integer(kLastShown), 3);
}

TEST_F(HomeTest, ACancelledWaxLeavesTheCountUnwrittenAndIsOwedAgain) {
    litDays(4);
    defaults.setInteger(kLastShown, 2);
    defaults.setBool(kFirstMark, true);
    auto& m = shownVisible();
    loop.advance(1.0);
    EXPECT_EQ(m.moon().shown().marks, 4);
    m.removed();
    loop.advance(5);
    EXPECT_EQ(defaults.integer(kLastShown), 2);
    // The next appearance waxes again from the old count.
    m.shown();
    EXPECT_EQ(m.moon().shown().marks, 2);
    EXPECT_TRUE(m.moon().waxRunning());
    EXPECT_TRUE(m.moon().shown().everMarked);
}

TEST_F(HomeTest, RefreshDuringAWaxChangesNothing) {
    litDays(2);
    auto& m = shownVisible();
    litDays(5);
    m.moon().refresh();
    EXPECT_EQ(m.moon().settled().marks, 2);
    EXPECT_EQ(m.moon().shown().marks, 0);
}

TEST_F(HomeTest, NoWaxWhileSomethingClaimsAttentionAndEachClearingRetries) {
    litDays(2);
    defaults.setBool("nurture.launcherOpened.v1", true);
    struct Case {
        const char* name;
        std::function<void(HomeModel&)> block, clear;
    };
    const Case cases[] = {
        {"hidden window", [](HomeModel& m) { m.setWindowVisible(false); },
         [](HomeModel& m) { m.setWindowVisible(true); }},
        {"notice",
         [](HomeModel& m) {
             auto s = m.state();
             s.notice = "n";
             m.setState(s);
         },
         [](HomeModel& m) {
             auto s = m.state();
             s.notice.reset();
             m.setState(s);
         }},
        {"choice",
         [](HomeModel& m) {
             auto s = m.state();
             s.choosing = true;
             m.setState(s);
         },
         [](HomeModel& m) {
             auto s = m.state();
             s.choosing = false;
             m.setState(s);
         }},
        {"launcher", [](HomeModel& m) { m.openLauncher(); },
         [](HomeModel& m) { m.closeLauncher(true); }},
        {"review", [](HomeModel& m) { m.toggleReview(); }, [](HomeModel& m) { m.toggleReview(); }},
    };
    for (const auto& c : cases) {
        defaults.remove(kLastShown);
        make();
        model->setWindowVisible(true);
        c.block(*model);
        model->shown();
        EXPECT_TRUE(model->moon().waxPending()) << c.name;
        EXPECT_FALSE(model->moon().waxRunning()) << c.name;
        c.clear(*model);
        EXPECT_TRUE(model->moon().waxRunning()) << c.name;
    }
}

TEST_F(HomeTest, ReduceMotionShortensTheWaxAndSkipsDemonstrationAndGlint) {
    litDays(1);
    auto& m = shownVisible(true);
    loop.advance(0.4);
    EXPECT_DOUBLE_EQ(m.moon().animation(), 0.35);
    loop.advance(0.35);
    EXPECT_EQ(defaults.integer(kLastShown), 1);
    EXPECT_FALSE(m.moon().demonstrated());
    m.setAppActive(false);
    m.setAppActive(true);
    EXPECT_FALSE(m.moon().glinting());
    EXPECT_EQ(m.moon().openness(), 0);
    m.moon().setHovered(true);
    EXPECT_EQ(m.moon().openness(), 0) << "hover does not open the moon under Reduce Motion";
}

TEST_F(HomeTest, DemonstrationWalksItsPhasesOnSchedule) {
    auto& m = shownVisible();
    ASSERT_TRUE(m.moon().demoRunning());
    struct Step {
        double at;
        Phase phase;
        double pressed;
        int rings;
        double openness;
    };
    const Step steps[] = {
        {0.0, Phase::rest, 0, 0, 0},           {0.45, Phase::pressCue, 1, 0, 0},
        {0.6, Phase::pressCue, 0, 1, 0},       {1.0, Phase::opening, 0, 1, 1},
        {1.2, Phase::holding, 0, 1, 1},        {3.6, Phase::secondPressCue, 1, 1, 1},
        {3.8, Phase::secondPressCue, 0, 2, 1}, {4.1, Phase::closing, 0, 2, 0},
        {4.37, Phase::done, 0, 2, 0},
    };
    double t = 0;
    for (const auto& s : steps) {
        loop.advance(s.at - t);
        t = s.at;
        EXPECT_EQ(m.moon().demoPhase(), s.phase) << s.at;
        EXPECT_EQ(m.moon().pressed(), s.pressed) << s.at;
        EXPECT_EQ(m.moon().cueRings(), s.rings) << s.at;
        EXPECT_EQ(m.moon().openness(), s.openness) << s.at;
        EXPECT_EQ(m.moon().restFaded(), s.openness == 1) << s.at;
    }
    EXPECT_FALSE(m.moon().demoRunning());
    EXPECT_FALSE(m.launcherOpen());
}

TEST_F(HomeTest, OpeningTheLauncherEndsTheDemonstrationForGood) {
    auto& m = shownVisible();
    loop.advance(0.45);
    ASSERT_EQ(m.moon().pressed(), 1);
    m.activateMoon(false);
    EXPECT_EQ(m.moon().demoPhase(), Phase::done);
    EXPECT_EQ(m.moon().pressed(), 0);
    EXPECT_TRUE(m.launcherOpen());
    EXPECT_EQ(defaults.boolean("nurture.launcherOpened.v1"), true);
    loop.advance(10);
    EXPECT_EQ(m.moon().demoPhase(), Phase::done);
    // Never again, in this view or the next.
    m.closeLauncher(true);
    make();
    model->shown();
    model->setWindowVisible(true);
    EXPECT_FALSE(model->moon().demoRunning());
}

TEST_F(HomeTest, NoDemonstrationWhileAFocusRunsOrIsPaused) {
    for (auto state : {AppState::watching, AppState::paused}) {
        make();
        HomeState s;
        s.state = state;
        model->setState(s);
        model->shown();
        model->setWindowVisible(true);
        EXPECT_FALSE(model->moon().demoRunning());
    }
}

TEST_F(HomeTest, GlintRisesAndFallsOnlyWhileIdle) {
    auto& m = shownVisible();
    m.setAppActive(false);
    m.setAppActive(true);
    EXPECT_TRUE(m.moon().glinting());
    EXPECT_FLOAT_EQ(m.aureole(), 0.22f);
    loop.advance(0.12);
    EXPECT_FALSE(m.moon().glinting());
    HomeState s;
    s.state = AppState::watching;
    m.setState(s);
    m.moon().glint();
    EXPECT_FALSE(m.moon().glinting());
    EXPECT_FLOAT_EQ(m.aureole(), 0.6f);
    EXPECT_FLOAT_EQ(m.cover(), 0.45f);
}

TEST_F(HomeTest, MoonLineSwapsOnlyAfterTheLauncherWasOpened) {
    auto& m = shownVisible();
    ASSERT_TRUE(m.moon().line());
    EXPECT_EQ(m.moon().line()->text, "Click the moon to choose a Focus");
    EXPECT_FALSE(m.moon().line()->hintSwaps);
    m.openLauncher();
    m.closeLauncher(false);
    EXPECT_EQ(m.moon().line()->text, "0 of 30 days lit");
    EXPECT_TRUE(m.moon().line()->hintSwaps);
    HomeState s;
    s.state = AppState::watching;
    m.setState(s);
    EXPECT_FALSE(m.moon().line());
}

}  // namespace
}  // namespace lumivex::testing
