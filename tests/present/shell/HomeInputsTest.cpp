#include "ShellFixture.h"
#include "lumivex/engine/intake/CapabilityNotice.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/present/home/HomeWording.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"
#include "lumivex/present/tray/TrayActions.h"
#include "lumivex/present/tray/TrayInputs.h"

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

const char* kGamblingUnobserved = "Gambling site observation is unavailable. Allow Accessibility.";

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

    // Idle: the screen's probe has answered, so only the Gambling sentence is left; Home shows
    // no banner for it while no Focus watches.
    const auto idle = home::homeState(app, localizer);
    ASSERT_TRUE(idle.capabilityNotice);
    EXPECT_EQ(*idle.capabilityNotice, kGamblingUnobserved);
    EXPECT_FALSE(capabilityBanner());

    app.focus().startGuard({WorkGuardContext::withoutCommitment(loop.now(), loop.now() + 3600)},
                           false);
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

namespace lumivex::testing {
namespace {

class SettingsSetAsideTest : public ShellFixture {
  protected:
    const std::string file = "/home/test/.config/lumivex/lumivex.json";
    const std::string kept = "/home/test/.config/lumivex/lumivex.json.unreadable-1";

    std::vector<home::Banner> healthRows() {
        std::vector<home::Banner> out;
        for (auto& b : home::banners(home::homeState(*shell, localizer), true, localizer, calendar))
            if (b.kind == home::BannerKind::health) out.push_back(std::move(b));
        return out;
    }
};

// Settings set aside at launch are told in the person's words, with where the old file is, on
// Home (with a Dismiss) and in the tray panel, across relaunches, until the person dismisses it.
TEST_F(SettingsSetAsideTest, TheWarningSaysWhereTheOldSettingsAreUntilDismissed) {
    fs.put(kept, "{\"beta.didOnboard\":tr\xFF}");
    make(false);
    EXPECT_FALSE(shell->settingsWarning().get());
    shell->reportSettingsSetAside(kept, file);
    const auto warning = shell->settingsWarning().get();
    ASSERT_TRUE(warning);
    EXPECT_EQ(
        *warning,
        "Lumivex could not read your settings, so it started over with new ones. Your "
        "earlier settings, with your Focus modes, rules and schedules, are kept in the file " +
            kept + ".");

    // Home: a health row with the text and a Dismiss, beside the engine's own health.
    shell->engine().setDesktopHealth("Accessibility is off.");
    auto rows = healthRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, *warning);
    ASSERT_EQ(rows[0].actions.size(), 1u);
    EXPECT_EQ(rows[0].actions[0].kind, home::BannerActionKind::dismissSettingsWarning);
    EXPECT_EQ(rows[0].actions[0].title, "Dismiss");
    EXPECT_EQ(rows[1].text, "Accessibility is off.");
    EXPECT_TRUE(rows[1].actions.empty());

    // The tray panel: the detail, in the warning colour; the title claims no lost access.
    auto panel =
        MenuBarPanelModel::make(menuBarPanelInputs(*shell, localizer), localizer, calendar);
    EXPECT_EQ(panel.detail, *warning);
    EXPECT_TRUE(panel.detailWarns);
    EXPECT_EQ(panel.dot, MenuBarPanelModel::DotColor::warning);
    EXPECT_EQ(panel.title, shell->intent().alwaysOnLine());

    // Not seen yet at the next launch: still told.
    shell.reset();
    make(false);
    EXPECT_EQ(shell->settingsWarning().get(), warning);
    shell->engine().setDesktopHealth("Accessibility is off.");

    shell->dismissSettingsWarning();
    EXPECT_FALSE(shell->settingsWarning().get());
    EXPECT_EQ(healthRows().size(), 1u);
    panel = MenuBarPanelModel::make(menuBarPanelInputs(*shell, localizer), localizer, calendar);
    EXPECT_EQ(panel.detail, "Accessibility is off.");
    shell.reset();
    make(false);
    EXPECT_FALSE(shell->settingsWarning().get());
    EXPECT_TRUE(fs.contents(kept)) << "dismissing keeps the file";
}

TEST_F(SettingsSetAsideTest, AKeptFileThatIsGoneEndsTheWarningAndAStuckFileIsSaidSo) {
    fs.put(kept, "x");
    make(false);
    shell->reportSettingsSetAside(kept, file);
    ASSERT_TRUE(fs.remove(kept) == std::nullopt);
    shell.reset();
    make(false);
    EXPECT_FALSE(shell->settingsWarning().get()) << "the person moved the kept file";
    EXPECT_FALSE(defaults.contains(SettingsSetAside::kKeptAtKey));

    // Only some settings were left out: said so, and still said so at the next launch.
    fs.put(kept, "x");
    shell->reportSettingsSetAside(kept, file, true);
    const std::string partly =
        "Some of your settings could not be read and were left out; the rest are in use. Your "
        "settings file as it was is kept in " +
        kept + ".";
    EXPECT_EQ(shell->settingsWarning().get(), partly);
    shell.reset();
    make(false);
    EXPECT_EQ(shell->settingsWarning().get(), partly);

    // The unreadable file could not be moved: nothing will be saved, and the person is told.
    shell->reportSettingsSetAside(std::nullopt, file);
    ASSERT_TRUE(shell->settingsWarning().get());
    EXPECT_EQ(*shell->settingsWarning().get(),
              "Lumivex could not read your settings and could not move the file out of the way, "
              "so changes you make now will not be saved. The file is " +
                  file + ".");
}

}  // namespace
}  // namespace lumivex::testing

namespace lumivex::testing {
namespace {

// A door the person cannot see (Home is in front of it): the tray offers to dismiss the open
// choice and Home's status line says the door waits, until the choice is gone.
// Home's Always on line, too long for two lines of the column: the categories that fit, then how
// many more Always on holds, the site rules counted; never a list cut at a comma.
TEST_F(HomeInputsTest, ALongAlwaysOnLineNamesWhatFitsAndSaysHowManyMore) {
    AppShell& app = make();
    app.prepareOnce();
    loop.runUntilIdle();
    for (const auto category : Intent::categoryVocabulary())
        app.intent().setAmbient(category, true);
    app.intent().addAmbientDomain("casino.example");
    app.intent().addAmbientDomain("poker.example");
    loop.runUntilIdle();
    const auto s = home::homeState(app, localizer);
    ASSERT_EQ(s.alwaysOnNames.size(), 8u);
    EXPECT_EQ(s.alwaysOnNames.front(), "Social Media");
    EXPECT_EQ(s.alwaysOnNames.back(), "Gambling");
    EXPECT_EQ(s.alwaysOnExactRules, 2);

    const std::string head = "Always on \xC2\xB7 ";
    const std::string full = s.alwaysOnLine;
    const std::string six = head +
                            "Social Media, Movies & TV, Games & Gaming, News & Media, Shopping, "
                            "Sports and 4 more";
    const std::string one = head + "Social Media and 9 more";
    NotchCountdownSource countdowns{loop.clock(), localizer};
    struct Case {
        std::size_t room;  // the most characters that fit
        std::string line;
    };
    const Case cases[] = {
        {full.size(), full},  // fits whole: the Part's line, the rules not mentioned
        // One character short: seven names and "and 3 more" are longer than the whole list, so
        // six, with Adult, Gambling and the two sites counted.
        {full.size() - 1, six},
        {six.size() - 1, head + "Social Media, Movies & TV, Games & Gaming, News & Media, "
                                "Shopping and 5 more"},
        {one.size(), one},
        {5, one},  // nothing fits: the shortest form
    };
    for (const auto& c : cases) {
        const home::LineFits fits = [&c](const std::string& text) { return text.size() <= c.room; };
        EXPECT_EQ(home::statusLineText(s, countdowns, loop.now(), localizer, calendar, fits),
                  c.line)
            << c.room;
    }
    // Without a measure, or once a Focus runs, the line is as before.
    EXPECT_EQ(home::statusLineText(s, countdowns, loop.now(), localizer, calendar), full);
    auto paused = s;
    paused.state = AppState::paused;
    const home::LineFits tight = [](const std::string&) { return false; };
    EXPECT_EQ(home::statusLineText(paused, countdowns, loop.now(), localizer, calendar, tight),
              home::statusLineText(paused, countdowns, loop.now(), localizer, calendar));
}

TEST_F(HomeInputsTest, ADoorWaitingForAnAnswerIsToldOnHomeAndInTheTray) {
    AppShell& app = make();
    app.prepareOnce();
    loop.runUntilIdle();
    guardOnly("Shopping");
    app.engine().handleIntervention(InterventionAction::sustainedMatch(
        InterventionTarget("Shopping"), loop.now(), InterventionRunMode::live,
        DadiReason::firstContact(), InterventionPresentationSurface::door));
    loop.runUntilIdle();

    const NotchCountdownSource countdowns{loop.clock(), localizer};
    const auto waiting = home::homeState(app, localizer);
    EXPECT_EQ(waiting.doorWaiting, "Shopping");
    EXPECT_EQ(home::statusLineText(waiting, countdowns, loop.now(), localizer, calendar),
              "The door for Shopping waits for your answer.");
    const auto tray =
        MenuBarPanelModel::make(menuBarPanelInputs(app, localizer), localizer, calendar);
    EXPECT_EQ(tray.title, "Choice open");
    EXPECT_EQ(tray.detail, "Dismiss it from here.");
    ASSERT_EQ(tray.actions, std::vector{MenuBarPanelModel::Action::dismissChoice});

    performTrayAction(app, MenuBarPanelModel::Action::dismissChoice, [] {});
    loop.runUntilIdle();
    EXPECT_FALSE(home::homeState(app, localizer).doorWaiting);
    EXPECT_NE(
        MenuBarPanelModel::make(menuBarPanelInputs(app, localizer), localizer, calendar).title,
        "Choice open");
}

}  // namespace
}  // namespace lumivex::testing
