// Home's presenters over the application object, as the app wires them, without Qt: the Home
// model and the launcher answered by ShellHomePort and ShellLauncherHost.
#include "ShellFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/present/home/HomePresenters.h"
#include "lumivex/present/home/ShellHomePorts.h"

namespace lumivex::testing {
namespace {

class HomePresentersTest : public ShellFixture {
  protected:
    // Home over a prepared application object; `publish` is what the app does whenever one of
    // the values Home reads changed.
    home::HomePresenters& home() {
        AppShell& app = make();
        app.prepareOnce();
        loop.runUntilIdle();
        port = std::make_unique<home::ShellHomePort>(
            app, [this] { settingsOpened++; }, [this] { quitRequested++; });
        host = std::make_unique<home::ShellLauncherHost>(app);
        presenters = std::make_unique<home::HomePresenters>(home::HomePresenters::Environment{
            {*port, defaults, loop, app.notchCountdown(), localizer, calendar, log, true},
            app.intent(),
            app.commitmentPolicy(),
            *host});
        presenters->setMoonFocus({[this] { return moonFocused; }, [this] { moonFocusGiven++; }});
        publish();
        return *presenters;
    }
    void publish() {
        presenters->home().setState(home::homeState(*shell, localizer));
        host->publish();
        loop.runUntilIdle();
    }

    int settingsOpened = 0;
    int quitRequested = 0;
    bool moonFocused = false;
    int moonFocusGiven = 0;
    std::unique_ptr<home::ShellHomePort> port;
    std::unique_ptr<home::ShellLauncherHost> host;
    std::unique_ptr<home::HomePresenters> presenters;
};

TEST_F(HomePresentersTest, StartingFromTheLauncherRunsAFocusThatHomeAndTheLauncherRead) {
    auto& p = home();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    ASSERT_EQ(p.launcher().engineState(), AppState::idle);

    p.home().openLauncher();
    ASSERT_TRUE(p.launcher().isOpen());
    p.launcher().setTask("Write the report");
    p.launcher().startFromPage();
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    // The launcher closed itself, and Home mirrors it.
    EXPECT_FALSE(p.launcher().isOpen());
    EXPECT_FALSE(p.home().launcherOpen());

    publish();
    // What the launcher's readout reads is the application object's.
    EXPECT_EQ(p.launcher().engineState(), AppState::watching);
    EXPECT_EQ(host->guardStartedAt(), shell->guardLifecycle().startedAt().get());
    EXPECT_EQ(host->guardEndsAt(), shell->guardLifecycle().endsAt().get());
    ASSERT_TRUE(host->guardEndsAt());
    EXPECT_GT(*host->guardEndsAt(), loop.now());
    EXPECT_EQ(host->currentFocus(), std::optional<std::string>("Write the report"));
    EXPECT_FALSE(host->choiceOpenOffDoor());

    host->pause();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::paused);
    EXPECT_EQ(host->pausedUntil(), shell->published().pausedUntil.get());
    host->resume();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::watching);
    host->endGuard();
    loop.runUntilIdle();
    publish();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(p.launcher().engineState(), AppState::idle);
    EXPECT_FALSE(host->guardEndsAt());
}

TEST_F(HomePresentersTest, AStartTheApplicationRefusesIsShownInTheLauncher) {
    auto& p = home();
    guardNothing();
    p.home().openLauncher();
    p.launcher().startFromPage();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    ASSERT_TRUE(host->startBlockedReason());
    EXPECT_EQ(p.launcher().armingMessage(), host->startBlockedReason());
    EXPECT_TRUE(p.launcher().isOpen());
}

TEST_F(HomePresentersTest, TheLaunchersRequestsOfHomeReachHomeAndTheMoon) {
    auto& p = home();
    // Opened from the keyboard (the moon had focus), closing gives the focus back to the moon.
    moonFocused = true;
    p.home().openLauncher(true);
    ASSERT_TRUE(p.launcher().isOpen());
    EXPECT_TRUE(p.launcher().openedFromKeyboard());
    EXPECT_TRUE(p.home().launcherOpen());
    EXPECT_TRUE(p.launcher().escape());
    EXPECT_FALSE(p.home().launcherOpen());
    EXPECT_EQ(moonFocusGiven, 1);

    // The launcher's Rules link closes it and opens Rules over Home.
    moonFocused = false;
    p.home().openLauncher();
    p.launcher().openRules();
    EXPECT_FALSE(p.launcher().isOpen());
    EXPECT_TRUE(p.home().rulesOpen());
    EXPECT_EQ(moonFocusGiven, 1);
}

TEST_F(HomePresentersTest, TheHomePortAnswersWithTheApplicationsOwnValuesAndWindows) {
    home();
    // The daily counts are the store's own list, not a copy.
    EXPECT_EQ(&port->dailyAggregates(), &shell->store().dailyAggregates().get());
    EXPECT_TRUE(port->accessibilityTrusted());

    port->openSettings();
    port->quit();
    port->quit();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quitRequested, 2);
    // Without the application's functions the two do nothing.
    home::ShellHomePort bare(*shell, {}, {});
    bare.openSettings();
    bare.quit();
    EXPECT_EQ(settingsOpened, 1);

    // Ending a grant that does not run changes nothing.
    port->endIntentionalUse();
    port->dismissNotice();
    port->dismissSettingsWarning();
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(shell->published().intentionalUseStatus.get());
    EXPECT_FALSE(shell->settingsWarning().get());
}

TEST_F(HomePresentersTest, TheBlockEdgeMinutesLiveInTheApplicationAndTellTheLauncher) {
    home();
    int told = 0;
    const auto watch = host->changed().subscribe([&told](Change change) {
        if (change == Change::state) told++;
    });
    // Without a running focus cycle the application keeps no minutes; the host keeps no copy of
    // its own either, and still tells the launcher to read again.
    const launcher::BoundaryDraftMinutes draft{{FocusBoundaryOffer::Kind::rest, 7}};
    host->setBoundaryDraft(draft);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(shell->published().boundaryDraft.get().empty());
    EXPECT_EQ(&host->boundaryDraft(), &shell->published().boundaryDraft.get());
    host->publish();
    EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace lumivex::testing
