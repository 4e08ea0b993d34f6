#include <gtest/gtest.h>

#include "lumivex/present/onboarding/Permissions.h"
#include "present/onboarding/OnboardingFixture.h"

namespace lumivex::testing {
namespace {

using onboarding::LetItSeeExit;
using onboarding::LetItSeeInputs;
using onboarding::LetItSeePermission;
using onboarding::LetItSeeStatus;
using onboarding::Step;
using Forward = onboarding::OnboardingModel::Footer::Forward;
using State = PermissionState;

TEST(LetItSeeRuleTest, StatusesAndExitForEveryKindOfStart) {
    CatalogLocalizer l;
    const auto A = LetItSeePermission::accessibility;
    const auto S = LetItSeePermission::screenRecording;
    struct Case {
        const char* name;
        bool trusted, asked, screenAsked;
        State screen;
        bool canAsk;
        LetItSeeStatus accessibility, capture;
        LetItSeeExit exit;
    };
    const Case cases[] = {
        {"first run", false, false, false, State::notRequested(), true, LetItSeeStatus::asksNext(),
         LetItSeeStatus::asksAfterAccessibility(), LetItSeeExit::request(A)},
        {"accessibility asked", false, true, false, State::notRequested(), true,
         LetItSeeStatus::off(), LetItSeeStatus::asksNext(), LetItSeeExit::request(S)},
        {"already trusted", true, false, false, State::notRequested(), true, LetItSeeStatus::on(),
         LetItSeeStatus::asksNext(), LetItSeeExit::request(S)},
        {"both asked", false, true, true, State::notRequested(), true, LetItSeeStatus::off(),
         LetItSeeStatus::off(), LetItSeeExit::done()},
        {"capture granted", true, false, true, State::granted(), false, LetItSeeStatus::on(),
         LetItSeeStatus::on(), LetItSeeExit::done()},
        {"granted before, not now", false, true, false, State::notRequested(), false,
         LetItSeeStatus::off(), LetItSeeStatus::off(), LetItSeeExit::done()},
        {"granted before, untrusted, unasked", false, false, false, State::notRequested(), false,
         LetItSeeStatus::asksNext(), LetItSeeStatus::off(), LetItSeeExit::request(A)},
        {"denied", true, false, false, State::denied(), false, LetItSeeStatus::on(),
         LetItSeeStatus::off(), LetItSeeExit::done()},
        {"degraded hides its reason", true, false, false, State::degraded("Checking access"), false,
         LetItSeeStatus::on(), LetItSeeStatus::off(), LetItSeeExit::done()},
        {"unsupported shows its reason", false, true, false, State::unsupported("Needs X11"), true,
         LetItSeeStatus::off(), LetItSeeStatus::unavailable("Needs X11"), LetItSeeExit::done()},
        {"unsupported, nothing asked", false, false, false, State::unsupported("Needs X11"), true,
         LetItSeeStatus::asksNext(), LetItSeeStatus::unavailable("Needs X11"),
         LetItSeeExit::request(A)},
    };
    for (const auto& c : cases) {
        const auto result = onboarding::letItSee(
            LetItSeeInputs{c.trusted, c.asked, c.screenAsked, c.screen, c.canAsk}, l);
        ASSERT_EQ(result.rows.size(), 2u);
        EXPECT_EQ(result.rows[0].permission, A);
        EXPECT_EQ(result.rows[1].permission, S);
        EXPECT_EQ(result.rows[0].status, c.accessibility) << c.name;
        EXPECT_EQ(result.rows[1].status, c.capture) << c.name;
        EXPECT_EQ(result.exit, c.exit) << c.name;
    }
}

TEST(LetItSeeRuleTest, StatusTextsAndTheCaptureDetailFollowTrust) {
    CatalogLocalizer l;
    EXPECT_EQ(onboarding::statusText(LetItSeeStatus::on(), l), "On");
    EXPECT_EQ(onboarding::statusText(LetItSeeStatus::off(), l), "Off");
    EXPECT_EQ(onboarding::statusText(LetItSeeStatus::unavailable("No display server"), l),
              "No display server");
    EXPECT_NE(onboarding::statusText(LetItSeeStatus::asksNext(), l),
              onboarding::statusText(LetItSeeStatus::asksAfterAccessibility(), l));
    EXPECT_EQ(onboarding::grantedLabel("Accessibility", l), "Accessibility is on");
    const auto trusted = onboarding::letItSee({true, false, false, State::notRequested(), true}, l);
    const auto untrusted =
        onboarding::letItSee({false, false, false, State::notRequested(), true}, l);
    EXPECT_NE(trusted.rows[1].detail, untrusted.rows[1].detail);
    EXPECT_EQ(trusted.rows[0].detail, untrusted.rows[0].detail);
}

class PermissionsTest : public OnboardingTest {
  protected:
    PermissionsTest() {
        goTo(Step::letItSee);
        model->permissions().shown();
        loop.runUntilIdle();
    }
};

TEST_F(PermissionsTest, ContinueAsksAccessibilityThenCaptureThenOffersDone) {
    EXPECT_EQ(model->footer().forward, Forward::ask);
    EXPECT_EQ(model->footer().back, std::nullopt);
    EXPECT_FALSE(model->permissions().rowOpensSettings());

    model->pressForward();
    EXPECT_EQ(accessibility.trustRequests(), 1u);
    EXPECT_TRUE(model->permissions().accessibilityAsked());
    EXPECT_EQ(model->permissions().current().rows[0].status, LetItSeeStatus::off());
    EXPECT_EQ(model->permissions().current().exit,
              LetItSeeExit::request(LetItSeePermission::screenRecording));

    screenRequest = State::granted();
    model->pressForward();
    loop.runUntilIdle();
    EXPECT_EQ(screenRequests, 1);
    EXPECT_EQ(model->permissions().current().rows[1].status, LetItSeeStatus::on());
    const auto footer = model->footer();
    EXPECT_EQ(footer.forward, Forward::done);
    EXPECT_EQ(footer.forwardTitle, "Done");
    EXPECT_EQ(footer.back, Step::feelIt);
    EXPECT_TRUE(model->permissions().rowOpensSettings());
}

TEST_F(PermissionsTest, TrustGrantedElsewhereTurnsTheRowOnWithoutAPress) {
    model->pressForward();
    accessibility.setTrusted(true);  // the trust notification
    EXPECT_EQ(model->permissions().current().rows[0].status, LetItSeeStatus::on());
    EXPECT_EQ(model->permissions().current().rows[1].detail,
              "Optional: adds the windows with no text, like games and video.");
}

TEST_F(PermissionsTest, ARelaunchForgetsTheAsks) {
    model->pressForward();
    relaunch();
    EXPECT_EQ(model->step(), Step::letItSee);
    EXPECT_EQ(model->permissions().current().exit,
              LetItSeeExit::request(LetItSeePermission::accessibility));
}

TEST_F(PermissionsTest, AnOpenerFailureShowsItsNoticeUntilTheNextAction) {
    model->pressForward();
    model->pressForward();
    loop.runUntilIdle();
    ASSERT_EQ(model->footer().forward, Forward::done);

    // Opened: nothing to say.
    model->permissions().openSettings(LetItSeePermission::accessibility);
    EXPECT_EQ(model->permissions().startError(), std::nullopt);
    // Not opened (an unknown desktop, no settings program, a start that failed): the words of
    // what to do by hand, and nothing is handed to the desktop's address opener.
    accessibilitySettingsOpen = false;
    model->permissions().openSettings(LetItSeePermission::accessibility);
    EXPECT_EQ(accessibilitySettingsOpens, 2);
    EXPECT_TRUE(workspace.openedAddresses().empty());
    ASSERT_TRUE(model->permissions().startError());
    EXPECT_NE(model->permissions().startError()->find("Accessibility"), std::string::npos);
    settingsOpen = false;
    model->permissions().openSettings(LetItSeePermission::screenRecording);
    ASSERT_TRUE(model->permissions().startError());
    EXPECT_NE(model->permissions().startError()->find("X11"), std::string::npos);
    EXPECT_EQ(settingsOpened, 1);

    settingsOpen = true;
    model->permissions().openSettings(LetItSeePermission::screenRecording);
    EXPECT_EQ(model->permissions().startError(), std::nullopt);
    settingsOpen = false;
    model->permissions().openSettings(LetItSeePermission::screenRecording);
    model->back();
    EXPECT_EQ(model->permissions().startError(), std::nullopt);
    EXPECT_EQ(model->step(), Step::feelIt);
}

TEST_F(PermissionsTest, ComingBackToTheAppReprobesCapture) {
    model->pressForward();
    screenProbe = State::granted();
    model->permissions().shown();
    loop.runUntilIdle();
    EXPECT_EQ(model->permissions().current().rows[1].status, LetItSeeStatus::on());
    EXPECT_EQ(model->footer().forward, Forward::done);
}

}  // namespace
}  // namespace lumivex::testing
