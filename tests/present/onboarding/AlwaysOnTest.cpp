#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "present/onboarding/OnboardingFixture.h"
#include "support/RunningApps.h"

namespace lumivex::testing {
namespace {

using rules::RunningAppChoice;
using Choices = std::vector<rules::RunningAppChoice>;

const onboarding::AlwaysOnChoice::Chip& chip(
    const std::vector<onboarding::AlwaysOnChoice::Chip>& chips, std::string_view category) {
    for (const auto& c : chips) {
        if (c.category == category) return c;
    }
    throw std::runtime_error("no chip");
}

TEST_F(OnboardingTest, OffersRegularNamedAppsOnceEachSortedAndNeverItself) {
    workspace.addApplication(runningApp(1000, "org.lumivex.Lumivex", "Lumivex"));  // this process
    workspace.addApplication(runningApp(1001, "org.lumivex.Lumivex", "Lumivex"));  // a second copy
    workspace.addApplication(runningApp(2, "org.example.zed", "zed"));
    workspace.addApplication(runningApp(3, "org.example.Term", "Terminal"));
    workspace.addApplication(runningApp(4, "org.example.Term", "Terminal 2"));  // last one met wins
    workspace.addApplication(
        runningApp(5, "org.example.agent", "Agent", ActivationPolicy::accessory));
    workspace.addApplication(runningApp(6, std::nullopt, "No identifier"));
    workspace.addApplication(runningApp(7, "org.example.nameless", ""));
    workspace.addApplication(runningApp(8, "org.example.Mail", "Mail & Calendar"));
    model->alwaysOn().refreshRunningApps();
    EXPECT_EQ(model->alwaysOn().runningApps(), (Choices{{"org.example.Mail", "Mail & Calendar"},
                                                        {"org.example.Term", "Terminal 2"},
                                                        {"org.example.zed", "zed"}}));
    EXPECT_EQ(model->alwaysOn().appsEmptyNote(), std::nullopt);

    // Adding one takes it out of the menu and counts it.
    model->alwaysOn().setShowsPrecisionControls(true);
    model->alwaysOn().addRunningApp(model->alwaysOn().availableRunningApps()[0]);
    EXPECT_EQ(model->alwaysOn().availableRunningApps(),
              (Choices{{"org.example.Term", "Terminal 2"}, {"org.example.zed", "zed"}}));
    EXPECT_EQ(model->alwaysOn().disclosureCount(), "1 added");
    ASSERT_EQ(model->alwaysOn().appRows().size(), 1u);
    EXPECT_EQ(model->alwaysOn().appRows()[0].label, "Mail & Calendar");
    EXPECT_EQ(model->alwaysOn().appRows()[0].removeLabel, "Remove Mail & Calendar");

    for (const auto& c : model->alwaysOn().availableRunningApps())
        model->alwaysOn().addRunningApp(c);
    EXPECT_EQ(model->alwaysOn().appsEmptyNote(), "Every open app is already selected.");
}

TEST_F(OnboardingTest, NoOtherAppRunningAsksToOpenOne) {
    workspace.addApplication(runningApp(1000, "org.lumivex.Lumivex", "Lumivex"));
    model->alwaysOn().refreshRunningApps();
    EXPECT_TRUE(model->alwaysOn().runningApps().empty());
    EXPECT_EQ(model->alwaysOn().appsEmptyNote(), "Open an app, then refresh.");
    EXPECT_EQ(model->alwaysOn().disclosureCount(), "Optional");
}

TEST_F(OnboardingTest, AppRefusalsShowTheirFeedbackAndAcceptanceClearsIt) {
    intent->addAmbientApp("org.example.Term", "Terminal");
    struct Case {
        rules::RunningAppChoice choice;
        std::optional<std::string> feedback;
    };
    const Case cases[] = {
        {{"org.example.Term", "Terminal"}, "Terminal is already active."},
        {{"not an identifier", "Odd"},
         "An app\u2019s id cannot contain a space: only letters, digits, \u201C-\u201D, "
         "\u201C_\u201D and dots."},
        {{"org.example.Term", "Terminal Pro"}, std::nullopt},  // label updated
    };
    for (const auto& c : cases) {
        model->alwaysOn().addRunningApp(c.choice);
        EXPECT_EQ(model->alwaysOn().targetFeedback(), c.feedback) << c.choice.displayLabel;
    }
    for (int i = 0; i < 19; ++i) {
        intent->addAmbientApp("org.example.app" + std::to_string(i), "App " + std::to_string(i));
    }
    model->alwaysOn().addRunningApp({"org.example.one-too-many", "Extra"});
    EXPECT_EQ(model->alwaysOn().targetFeedback(), "You can add up to 20 apps.");
    model->alwaysOn().removeApp("org.example.app3");
    EXPECT_EQ(model->alwaysOn().targetFeedback(), std::nullopt);
}

TEST_F(OnboardingTest, SitesAreTrimmedAndRefusalsKeepTheTypedText) {
    model->alwaysOn().setDomainInput("  Example.net  ");
    EXPECT_TRUE(model->alwaysOn().canAddDomain());
    model->alwaysOn().addDomain();
    EXPECT_EQ(model->alwaysOn().siteRows()[0].label, "example.net");
    EXPECT_EQ(model->alwaysOn().domainInput(), "");
    EXPECT_EQ(model->alwaysOn().targetFeedback(), std::nullopt);

    // Only spaces: Add is off, but Return still tries and is told to type a site, in Rules'
    // words; the line stands under the sites.
    model->alwaysOn().setDomainInput("   ");
    EXPECT_FALSE(model->alwaysOn().canAddDomain());
    model->alwaysOn().addDomain();
    EXPECT_EQ(model->alwaysOn().targetFeedback(), "Type a site to add, such as example.com.");
    EXPECT_FALSE(model->alwaysOn().feedbackUnderApps());
    EXPECT_EQ(model->alwaysOn().domainInput(), "   ");

    for (int i = 0; i < 19; ++i) intent->addAmbientDomain("site" + std::to_string(i) + ".test");
    model->alwaysOn().setDomainInput("one-more.test");
    model->alwaysOn().addDomain();
    EXPECT_EQ(model->alwaysOn().targetFeedback(), "You can add up to 20 sites.");
    EXPECT_EQ(model->alwaysOn().domainInput(), "one-more.test");
    model->alwaysOn().setDomainInput("example.net");  // a duplicate is told before the limit
    model->alwaysOn().addDomain();
    EXPECT_EQ(model->alwaysOn().targetFeedback(), "That site is already active.");
    model->alwaysOn().removeDomain("example.net");
    EXPECT_EQ(model->alwaysOn().targetFeedback(), std::nullopt);
    EXPECT_EQ(model->alwaysOn().siteRows().size(), 19u);
}

TEST_F(OnboardingTest, ChipsTurnOffAtOnceWithinFiveMinutesOtherwiseShowTheWaitingTurnOff) {
    auto chips = model->alwaysOn().chips();
    ASSERT_EQ(chips.size(), 8u);
    EXPECT_EQ(chips[0].title, "Social Media");
    EXPECT_TRUE(chip(chips, "Adult").on);  // the default
    EXPECT_EQ(chip(chips, "Adult").accessibilityValue, "Notice");
    EXPECT_EQ(chip(chips, "Gambling").accessibilityValue, "Off");

    model->alwaysOn().tapChip("Gambling");
    EXPECT_TRUE(chip(model->alwaysOn().chips(), "Gambling").on);
    loop.advance(299);
    model->alwaysOn().tapChip("Gambling");
    EXPECT_FALSE(chip(model->alwaysOn().chips(), "Gambling").on);
    EXPECT_EQ(chip(model->alwaysOn().chips(), "Gambling").pendingLine, std::nullopt);

    // The default category was never switched on here: its turn-off waits an hour, and the
    // step says so instead of leaving a lit chip that seems not to answer.
    model->alwaysOn().tapChip("Adult");
    auto adult = chip(model->alwaysOn().chips(), "Adult");
    EXPECT_TRUE(adult.on);
    const std::string due = localizer.shortTime(loop.now() + 3600.0, calendar);
    EXPECT_EQ(adult.pendingLine, "Turns off at " + due + ". It stays on until then.");
    model->alwaysOn().keepOn("Adult");
    EXPECT_EQ(chip(model->alwaysOn().chips(), "Adult").pendingLine, std::nullopt);

    model->alwaysOn().tapChip("Adult");
    loop.advance(3600);
    intent->applyDueAmbientOffs(loop.now());
    EXPECT_FALSE(chip(model->alwaysOn().chips(), "Adult").on);
    EXPECT_EQ(chip(model->alwaysOn().chips(), "Adult").pendingLine, std::nullopt);
}

TEST_F(OnboardingTest, AChipTapClearsTheFeedbackLineWhichOtherwiseOutlivesTheStep) {
    goTo(onboarding::Step::alwaysOn);
    model->alwaysOn().addDomain();
    ASSERT_TRUE(model->alwaysOn().targetFeedback());
    goTo(onboarding::Step::layers);
    goTo(onboarding::Step::alwaysOn);
    EXPECT_TRUE(model->alwaysOn().targetFeedback());
    model->alwaysOn().tapChip("Sports");
    EXPECT_EQ(model->alwaysOn().targetFeedback(), std::nullopt);
}

TEST_F(OnboardingTest, ChangesMadeElsewhereAreToldOnceInPlace) {
    int told = 0;
    auto s = model->changed().subscribe([&](Change) { ++told; });
    intent->setAmbient("Sports", true);
    EXPECT_EQ(told, 0);
    loop.runUntilIdle();
    EXPECT_GE(told, 1);
}

}  // namespace
}  // namespace lumivex::testing
