#include "ShellFixture.h"
#include "lumivex/engine/intake/CapabilityNotice.h"
#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/present/home/HomeWording.h"

namespace lumivex::testing {
namespace {

class HomeInputsTest : public ShellFixture {
  protected:
    std::optional<home::Banner> capabilityBanner() {
        const auto state = home::homeState(*shell, localizer);
        for (auto& banner : home::banners(state, true, localizer, calendar))
            if (banner.kind == home::BannerKind::capability) return banner;
        return std::nullopt;
    }
    void guardSocialAndGambling() {
        guardOnly("Social Media");
        shell->intent().setPolicy(CategoryPolicy::interrupt, "Gambling",
                                  shell->intent().activeModeID());
    }
};

const char* kGamblingUnobserved =
    "Gambling site observation is unavailable. Allow Accessibility or connect Safari or Chrome.";

// The banner carries the tray's sentence for what is guarded with the access the engine has, only
// while a Focus watches, and follows the rules and the engine's sources as they change.
TEST_F(HomeInputsTest, TheCapabilityBannerFollowsTheChoiceAndTheEnginesSources) {
    desktop.accessibility->setTrusted(false);
    screen = PermissionState::granted();
    AppShell& app = make();
    app.prepareOnce();
    loop.runUntilIdle();
    guardSocialAndGambling();
    loop.runUntilIdle();

    // Idle: the engine has not probed the screen yet, so text is missing too; Home shows no
    // banner for it.
    const auto idle = home::homeState(app, localizer);
    ASSERT_TRUE(idle.capabilityNotice);
    EXPECT_NE(idle.capabilityNotice->find("Category text observation is unavailable."),
              std::string::npos);
    EXPECT_FALSE(capabilityBanner());

    app.startGuard({WorkGuardContext::withoutCommitment(loop.now(), loop.now() + 3600)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(state(), AppState::watching);
    // Started, the engine's sources include the screen: only the Gambling sentence is left.
    const auto watching = home::homeState(app, localizer);
    EXPECT_EQ(
        watching.capabilityNotice,
        capabilityNotice::notice(app.intent(), app.published().activeCapabilities.get(), localizer))
        << "the same sentence the tray shows";
    auto banner = capabilityBanner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->text, kGamblingUnobserved);
    ASSERT_EQ(banner->actions.size(), 1u);
    EXPECT_EQ(banner->actions[0].kind, home::BannerActionKind::reviewAccess);

    // Dropping Gambling from the running mode takes the sentence away.
    app.intent().setPolicy(CategoryPolicy::off, "Gambling", app.intent().activeModeID());
    loop.runUntilIdle();
    EXPECT_FALSE(home::homeState(app, localizer).capabilityNotice);
    EXPECT_FALSE(capabilityBanner());
}

}  // namespace
}  // namespace lumivex::testing
