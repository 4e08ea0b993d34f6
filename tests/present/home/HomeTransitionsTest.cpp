#include "HomeFixture.h"
#include "lumivex/present/launcher/LauncherModel.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;

class HomeTransitionsTest : public HomeTest {
  protected:
    HomeTransitionsTest() {
        // No first-run demonstration in the way.
        defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
    }
    // Home shown, its corners settled.
    HomeModel& settled(bool reduce = false) {
        auto& m = shownVisible(reduce);
        loop.advance(1);
        return m;
    }
    // The value `read` gives `seconds` from now, leaving the loop there.
    double after(double seconds, const std::function<double()>& read) {
        loop.advance(seconds);
        return read();
    }
};

TEST_F(HomeTransitionsTest, ReviewComesInLateAndTheColumnComesBackAtOnce) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
        auto& m = settled(reduce);
        auto fraction = [&] { return m.motion().reviewFraction(); };
        m.toggleReview();
        EXPECT_TRUE(m.motion().animating());
        if (!reduce) {
            // Ease-out over 0.35 s after 0.25 s.
            EXPECT_EQ(after(0.24, fraction), 0);
            EXPECT_GT(after(0.18, fraction), 0.5);
            EXPECT_EQ(after(0.19, fraction), 1);
        } else {
            // Ease-in-out over 0.2 s, no delay.
            EXPECT_NEAR(after(0.1, fraction), 0.5, 1e-6);
            EXPECT_EQ(after(0.1, fraction), 1);
        }
        EXPECT_FALSE(m.motion().animating());
        m.toggleReview();
        EXPECT_LT(after(0.05, fraction), 1) << "leaving Review has no delay";
        EXPECT_EQ(after(0.35, fraction), 0);
    }
}

TEST_F(HomeTransitionsTest, TheHintFadesInOverTheLitLineOnlyWhenItSwaps) {
    auto& m = shownVisible();
    auto hint = [&] { return m.motion().hintFraction(); };
    m.moon().setHovered(true);
    const double early = after(0.05, hint);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    EXPECT_EQ(after(0.13, hint), 1) << "ease-out over 0.18 s";
    m.moon().setHovered(false);
    EXPECT_EQ(after(0.18, hint), 0);

    // Nothing swaps while the moon is open or a Focus runs.
    m.openLauncher();
    m.moon().setHovered(true);
    EXPECT_EQ(after(0.3, hint), 0);
    m.closeLauncher(false);
    m.moon().setHovered(false);
    auto s = m.state();
    s.state = AppState::watching;
    m.setState(s);
    m.moon().setHovered(true);
    EXPECT_EQ(after(0.3, hint), 0);

    // Under Reduce Motion the swap is instant.
    auto& reduced = shownVisible(true);
    reduced.moon().setHovered(true);
    EXPECT_EQ(reduced.motion().hintFraction(), 1);
}

TEST_F(HomeTransitionsTest, TheRulesPanelEntersAndStaysDrawnWhileItLeaves) {
    struct Case {
        bool reduce;
        double enter, leave, rise;  // seconds, and the offset it enters from
    };
    for (const Case c : {Case{false, 0.46, 0.22, 16}, Case{true, 0.2, 0.16, 0}}) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "full motion");
        auto& m = settled(c.reduce);
        int changes = 0;
        const Subscription counting = m.changed().subscribe([&](Change) { ++changes; });
        m.openRules();
        EXPECT_TRUE(m.motion().rulesPanelShown());
        EXPECT_EQ(m.motion().rulesPanelTravel().opacity, 0);
        EXPECT_EQ(m.motion().rulesPanelTravel().y, c.rise);
        loop.advance(c.enter / 2);
        EXPECT_GT(m.motion().rulesPanelTravel().opacity, 0);
        loop.advance(c.enter / 2 + 0.001);
        EXPECT_EQ(m.motion().rulesPanelTravel(), Theme::Travel::identity());
        EXPECT_FALSE(m.motion().animating());

        m.closeRules();
        EXPECT_FALSE(m.rulesOpen());
        EXPECT_TRUE(m.motion().rulesPanelShown()) << "drawn while it leaves";
        changes = 0;
        loop.advance(c.leave - 0.01);
        EXPECT_TRUE(m.motion().rulesPanelShown());
        EXPECT_LT(m.motion().rulesPanelTravel().opacity, 1);
        loop.advance(0.02);
        EXPECT_FALSE(m.motion().rulesPanelShown());
        EXPECT_EQ(changes, 1) << "the view is told to take it away";

        // Reopened while leaving, it stays.
        m.openRules();
        m.closeRules();
        m.openRules();
        loop.advance(1);
        EXPECT_TRUE(m.motion().rulesPanelShown());
    }
}

TEST_F(HomeTransitionsTest, TheCornersFadeInWhenHomeFirstAppears) {
    auto& m = make();
    auto corners = [&] { return m.motion().cornersOpacity(); };
    EXPECT_EQ(after(1, corners), 0) << "not before Home is shown";
    m.shown();
    const double early = after(0.1, corners);
    EXPECT_GT(early, 0.3) << "the settle curve rises fast";
    EXPECT_LT(early, 1);
    EXPECT_EQ(after(0.6, corners), 1);

    auto& reduced = make(true);
    reduced.shown();
    EXPECT_NEAR(after(0.1, [&] { return reduced.motion().cornersOpacity(); }), 0.5, 1e-6);
    EXPECT_EQ(after(0.1, [&] { return reduced.motion().cornersOpacity(); }), 1);
}

// The launcher fades in beside the moon as the moon moves aside and the resting column fades;
// a close, including the one a change of the engine's state makes, plays the same way back, so
// what the launcher shows while it leaves (the running readout replacing the idle content) is
// seen. Under Reduce Motion the fades are shorter (the moon's own move is HomeSky's).
TEST_F(HomeTransitionsTest, TheLauncherComesAndGoesWithTheMoon) {
    struct Case {
        bool reduce;
        double fade;  // seconds
    };
    for (const Case c : {Case{false, 0.28}, Case{true, 0.2}}) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "full motion");
        auto& m = settled(c.reduce);
        EXPECT_EQ(m.motion().launcherOpacity(), 0);
        EXPECT_EQ(m.motion().restOpacity(), 1);

        m.openLauncher();
        EXPECT_TRUE(m.motion().animating());
        loop.advance(c.fade / 2);
        EXPECT_NEAR(m.motion().launcherOpacity(), 0.5, 1e-6)
            << "ease-in-out is half way at half time";
        EXPECT_NEAR(m.motion().restOpacity(), 0.5, 1e-6);
        loop.advance(c.fade / 2 + 0.001);
        EXPECT_EQ(m.motion().launcherOpacity(), 1);
        EXPECT_EQ(m.motion().restOpacity(), 0);
        EXPECT_FALSE(m.motion().animating());

        // A Focus starts: the launcher closes and is still partly drawn a moment later.
        auto s = m.state();
        s.state = AppState::watching;
        m.setState(s);
        EXPECT_FALSE(m.launcherOpen());
        EXPECT_EQ(m.motion().launcherOpacity(), 1) << "it leaves from where it was";
        loop.advance(c.fade / 4);
        EXPECT_GT(m.motion().launcherOpacity(), 0.5);
        EXPECT_LT(m.motion().launcherOpacity(), 1);
        loop.advance(c.fade);
        EXPECT_EQ(m.motion().launcherOpacity(), 0);
        EXPECT_EQ(m.motion().restOpacity(), 1);

        // Reopened while leaving, it turns back from where it is.
        m.openLauncher();
        loop.advance(c.fade / 2);
        m.closeLauncher(true);
        const double turning = m.motion().launcherOpacity();
        EXPECT_GT(turning, 0);
        loop.advance(0.01);
        EXPECT_LT(m.motion().launcherOpacity(), turning);
        loop.advance(c.fade);
        EXPECT_EQ(m.motion().launcherOpacity(), 0);
        s.state = AppState::idle;
        m.setState(s);
    }
}

// The first-run demonstration shows the launcher as the moon opens although nothing opened it,
// and the hover lift moves the moon a little without showing it.
TEST_F(HomeTransitionsTest, TheDemonstrationShowsTheLauncherAndHoverDoesNot) {
    defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, false);
    auto& m = shownVisible();
    for (int i = 0; i < 200 && m.moon().demoPhase() != MoonModel::Phase::holding; ++i)
        loop.advance(0.05);
    ASSERT_EQ(m.moon().demoPhase(), MoonModel::Phase::holding);
    loop.advance(0.3);
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_EQ(m.motion().launcherOpacity(), 1);
    m.moon().endDemonstration();
    loop.advance(0.3);
    EXPECT_EQ(m.motion().launcherOpacity(), 0);

    m.moon().setHovered(true);
    loop.advance(0.3);
    EXPECT_NEAR(m.moon().openness(), 0.04, 1e-9);
    EXPECT_EQ(m.motion().launcherOpacity(), 0);
}

}  // namespace
}  // namespace lumivex::testing
