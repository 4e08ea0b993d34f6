#include "HomeFixture.h"

namespace lumivex::testing {
namespace {

using namespace lumivex::home;
TEST_F(HomeTest, ReactionsCloseTheLauncher) {
    auto& m = shownVisible();
    // A door choice leaves the launcher open; any other choice closes it without animation.
    m.openLauncher();
    HomeState s;
    s.choosing = true;
    s.choosingOnDoor = true;
    m.setState(s);
    EXPECT_TRUE(m.launcherOpen());
    s = {};
    m.setState(s);
    m.openLauncher();
    s.choosing = true;
    m.setState(s);
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_FALSE(m.lastCloseAnimated());
    m.openLauncher();
    EXPECT_FALSE(m.launcherOpen()) << "no launcher over another surface's choice";
    // A state change closes with animation.
    s = {};
    m.setState(s);
    m.openLauncher();
    s.state = AppState::watching;
    m.setState(s);
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_TRUE(m.lastCloseAnimated());
    // A notice closes without animation.
    m.openLauncher();
    s.notice = "n";
    m.setState(s);
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_FALSE(m.lastCloseAnimated());
}

TEST_F(HomeTest, MenuCommandsAndTheEscapeChain) {
    auto& m = shownVisible();
    m.openLauncher();
    m.menuCommand({lumivex::HomeCommand::Destination::rules, 1});
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_TRUE(m.lastCloseAnimated());
    EXPECT_TRUE(m.rulesOpen());
    EXPECT_TRUE(m.dimmed());
    m.closeRules();

    m.openLauncher();
    m.menuCommand({lumivex::HomeCommand::Destination::review, 2});
    EXPECT_TRUE(m.review());
    EXPECT_FALSE(m.launcherOpen());
    EXPECT_FALSE(m.lastCloseAnimated());
    m.escape();
    EXPECT_FALSE(m.review()) << "Escape leaves Review";

    // An open edit takes the first Escape; the next closes the launcher.
    bool editing = true;
    m.launcherEscape = [&] { return std::exchange(editing, false); };
    m.openLauncher();
    m.escape();
    EXPECT_TRUE(m.launcherOpen());
    m.escape();
    EXPECT_FALSE(m.launcherOpen());
}

TEST_F(HomeTest, MoonKeysAndHover) {
    auto& m = shownVisible();
    std::vector<int> moves;
    m.moveCandidate = [&](int d) { moves.push_back(d); };
    EXPECT_FALSE(m.moonArrow(1)) << "arrows pass on while the launcher is closed";
    m.moon().setHovered(true);
    EXPECT_EQ(m.moon().openness(), 0.04);
    m.activateMoon(true);
    EXPECT_TRUE(m.openedFromKeyboard());
    EXPECT_TRUE(m.moonArrow(-1));
    EXPECT_EQ(moves, std::vector<int>{-1});
    EXPECT_EQ(m.moon().openness(), 1);
    m.activateMoon(true);
    EXPECT_FALSE(m.launcherOpen());
}

TEST_F(HomeTest, SkyPausesWhileHiddenOrInactiveAndLogsEachChange) {
    auto& m = make();
    m.shown();
    EXPECT_TRUE(m.skyPaused()) << "a window not yet reported visible";
    m.setWindowVisible(true);
    EXPECT_FALSE(m.skyPaused());
    m.setWindowVisible(true);  // the same report again changes nothing
    m.setAppActive(false);
    EXPECT_TRUE(m.skyPaused());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "lumivex: hero sky paused=true (active=true, visible=false)",
                               "lumivex: hero sky paused=false (active=true, visible=true)",
                               "lumivex: hero sky paused=true (active=false, visible=true)",
                           }));
    EXPECT_FALSE(m.guardDot().breathing);
}

TEST_F(HomeTest, BannerActionsReachThePort) {
    port.trusted = false;
    auto& m = shownVisible();
    const auto rows = m.banners();
    ASSERT_EQ(rows.size(), 1u);
    m.perform(rows[0].actions[0]);
    EXPECT_EQ(port.accessibilityRequests, 1);
    m.perform({BannerActionKind::endContinue, "End Continue", std::nullopt});
    EXPECT_EQ(port.grantsEnded, 1);
    m.perform({BannerActionKind::recoverAccess, "", PermissionCapability::screenRecording()});
    ASSERT_EQ(port.recovered.size(), 1u);
    EXPECT_EQ(port.recovered[0], PermissionCapability::screenRecording());
    m.perform({BannerActionKind::dismissSettingsWarning, "Dismiss", std::nullopt});
    EXPECT_EQ(port.settingsWarningsDismissed, 1);
    EXPECT_EQ(port.noticesDismissed, 0);
}

TEST_F(HomeTest, ALinkedLauncherIsAskedAndMirrored) {
    litDays(2);
    defaults.setBool("nurture.launcherOpened.v1", true);
    auto& m = make();
    int opens = 0;
    std::vector<bool> closes;
    m.setLauncherLink({[&] { ++opens; }, [&](bool animated) { closes.push_back(animated); }});
    m.setWindowVisible(true);
    m.activateMoon(false);
    EXPECT_EQ(opens, 1);
    m.launcherChanged(true, false, true);
    m.shown();
    EXPECT_TRUE(m.moon().waxPending()) << "no wax while the launcher is open";
    m.escape();
    EXPECT_EQ(closes, std::vector<bool>{true});
    m.launcherChanged(false, false, true);
    EXPECT_TRUE(m.moon().waxRunning()) << "closing tries the wax again";
}

TEST_F(HomeTest, ReduceMotionIsReadFromTheDesktopOnAppearanceAndActivation) {
    displays.reduceMotionOn = true;
    model = std::make_unique<HomeModel>(HomeModel::Environment{
        port, defaults, loop, countdowns, localizer, calendar, log, false, &displays});
    EXPECT_FALSE(model->reduceMotion());
    model->shown();
    EXPECT_TRUE(model->reduceMotion());
    displays.reduceMotionOn = false;
    model->setAppActive(false);
    model->setAppActive(true);
    EXPECT_FALSE(model->reduceMotion());
}

}  // namespace
}  // namespace lumivex::testing
