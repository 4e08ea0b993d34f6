#include "ShellFixture.h"
#include "lumivex/present/tray/TrayActions.h"

namespace lumivex::testing {
namespace {

using Action = MenuBarPanelModel::Action;

class TrayActionsTest : public ShellFixture {
  protected:
    AppShell& prepared() {
        AppShell& app = make();
        app.prepareOnce();
        loop.runUntilIdle();
        platform.calls.clear();
        return app;
    }
    void act(Action action) {
        performTrayAction(*shell, action, [this] { opened++; });
        loop.runUntilIdle();
    }
    int opened = 0;
};

TEST_F(TrayActionsTest, ThePanelStartsPausesResumesAndEndsAFocus) {
    prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();

    act(Action::startFocus);
    ASSERT_EQ(state(), AppState::watching);
    act(Action::pause);  // the menu of two lengths: nothing yet
    EXPECT_EQ(state(), AppState::watching);
    pauseFromTray(*shell, MenuBarPanelModel::kShortPause);
    loop.runUntilIdle();
    EXPECT_EQ(state(), AppState::paused);
    EXPECT_EQ(shell->published().pausedUntil.get(), loop.now() + MenuBarPanelModel::kShortPause);
    act(Action::resume);
    EXPECT_EQ(state(), AppState::watching);
    act(Action::endFocus);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_FALSE(shell->focus().guardWasRunning());
    EXPECT_EQ(opened, 0);
}

TEST_F(TrayActionsTest, OpeningTheMainWindowIsTheApplications) {
    prepared();
    act(Action::openMain);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(state(), AppState::idle);

    // With nothing chosen, "Start a Focus" brings the main window forward instead.
    guardNothing();
    act(Action::startFocus);
    EXPECT_EQ(state(), AppState::idle);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"main window"});
}

TEST_F(TrayActionsTest, DismissingOrEndingContinueWithoutOneChangesNothing) {
    prepared();
    guardOnly("Social Media");
    screen = PermissionState::granted();
    act(Action::startFocus);
    ASSERT_EQ(state(), AppState::watching);
    act(Action::dismissChoice);
    act(Action::endGrant);
    EXPECT_EQ(state(), AppState::watching);
    EXPECT_FALSE(shell->published().intentionalUseStatus.get());
}

}  // namespace
}  // namespace lumivex::testing
