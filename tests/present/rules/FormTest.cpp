#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RulesTexts.h"

namespace lumivex::rules {
namespace {

using lumivex::testing::runningApp;

using Form = testing::RulesTest;

TEST(RuleFeedbackTexts, FocusAndAlwaysOnTables) {
    CatalogLocalizer localizer;
    struct Case {
        TargetRuleMutation result;
        std::optional<std::string> focus;
        std::optional<std::string> alwaysOn;
    };
    const Case cases[] = {
        {TargetRuleMutation::added, std::nullopt, std::nullopt},
        {TargetRuleMutation::labelUpdated, std::nullopt, std::nullopt},
        {TargetRuleMutation::duplicate, "That rule is already in this Focus.",
         "That rule is already in this set."},
        {TargetRuleMutation::invalid, "Enter a valid site or app identity.",
         "Enter a valid site or app identity."},
        {TargetRuleMutation::limitReached, "A Focus supports up to 20 rules of each type.",
         "Always on supports up to 20 rules of each type."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FocusExactRules::message(c.result, localizer), c.focus);
        EXPECT_EQ(ambientRuleFeedback(c.result, localizer), c.alwaysOn);
    }
}

// An entry field counts as typed only when something is left once white space and line breaks
// are cut from its ends: the Add buttons of Rules and onboarding follow it.
TEST(TypedText, BlanksAndLineBreaksAloneAreNothingTyped) {
    struct Case {
        const char* text;
        bool typed;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {" \t ", false},
        {"  \n", false},
        {"\r\n", false},
        {" \n\t\v\f\r ", false},
        {"\u00a0\u2028\u3000", false},
        {"a", true},
        {" news.example \n", true},
        {"\n\nx\n", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasTypedText(c.text), c.typed) << '"' << c.text << '"';
    }
}

// Rules speaks of this computer and its applications, in the words of this desktop.
TEST_F(Form, TheFormsWordsAreThisDesktops) {
    RulesModel& m = open();
    EXPECT_EQ(m.categoriesNote().text,
              "Recognised on this computer. Nothing about the page leaves the device.");
    EXPECT_EQ(RulesTexts::make(localizer).advancedBundleID, "Advanced: enter an application id");
    // Schedule times are edited on the locale's clock, as Home writes them.
    EXPECT_FALSE(RulesTexts::make(localizer).twentyFourHourClock);
    EXPECT_TRUE(RulesTexts::make(CatalogLocalizer("de_DE")).twentyFourHourClock);
}

TEST_F(Form, CategoriesOfTheShownFocus) {
    RulesModel& m = open();
    m.pick("surf");  // interrupts Adult and Gambling; Adult is also Always on
    const auto rows = m.categoryRows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].category, "Social Media");
    const auto& adult = rows[6];
    EXPECT_TRUE(adult.on);
    EXPECT_TRUE(adult.alwaysOn);
    EXPECT_EQ(adult.help, "Always on. Change it under Always on.");
    EXPECT_TRUE(rows[7].on);
    EXPECT_FALSE(rows[7].alwaysOn);
    EXPECT_FALSE(rows[0].on);

    // An Always on row is not changed here: the Focus's own policy stays as it was.
    m.setCategory("Adult", false);
    EXPECT_EQ(intent().mode("surf")->policy("Adult"), CategoryPolicy::interrupt);
    EXPECT_EQ(m.categoryRows()[6].on, true);
}

TEST_F(Form, CategoryEditsTellTheAppOnlyForTheSelectedFocus) {
    RulesModel& m = open();
    m.pick("surf");
    m.setCategory("Shopping", true);
    EXPECT_EQ(intent().mode("surf")->policy("Shopping"), CategoryPolicy::interrupt);
    EXPECT_EQ(rulesChanged, 0);

    m.pick("work");
    m.setCategory("Shopping", true);
    m.setCategory("Shopping", false);
    EXPECT_EQ(intent().mode("work")->policy("Shopping"), CategoryPolicy::off);
    EXPECT_EQ(rulesChanged, 2);
}

TEST_F(Form, SiteAddFlowOverResultsAndSelection) {
    struct Case {
        const char* what;
        std::string typed;
        std::optional<std::string> feedback;
        std::string fieldAfter;
    };
    const Case cases[] = {
        {"a new site", "https://www.Feed.example/home", std::nullopt, ""},
        {"the same host again", "feed.example", "That rule is already in this Focus.",
         "feed.example"},
        {"no host at all", "   ", "Enter a valid site or app identity.", "   "},
        {"empty field by Return", "", "Enter a valid site or app identity.", ""},
    };
    for (const std::string focus : {"work", "surf"}) {
        freshStore();
        RulesModel& m = open();
        m.pick(focus);
        int expectedChanges = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(focus + ": " + c.what);
            m.exactRules().setTypedDomain(c.typed);
            EXPECT_EQ(m.exactRules().canAddDomain(),
                      c.typed.find_first_not_of(" \t") != std::string::npos);
            m.exactRules().addDomain();
            EXPECT_EQ(m.exactRules().siteFeedback(), c.feedback);
            EXPECT_EQ(m.exactRules().sitesNote().has_value(), c.feedback.has_value());
            EXPECT_EQ(m.exactRules().typedDomain(), c.fieldAfter);
            if (!c.feedback && focus == "work") ++expectedChanges;
            EXPECT_EQ(rulesChanged, expectedChanges);
        }
        EXPECT_EQ(m.exactRules().domains(), std::vector<std::string>{"feed.example"});
        m.exactRules().removeDomain("feed.example");
        m.exactRules().removeDomain("feed.example");  // nothing left to remove: nothing told
        EXPECT_TRUE(m.exactRules().domains().empty());
        EXPECT_EQ(rulesChanged, focus == "work" ? 2 : 0);
        // Feedback is the pane's, not the Focus's: it stays after a removal and a new pick.
        m.pick("learning");
        EXPECT_EQ(m.exactRules().siteFeedback(), "Enter a valid site or app identity.");
    }
}

TEST_F(Form, TheTwentyFirstSiteOrAppReachesTheLimit) {
    RulesModel& m = open();
    m.pick("surf");
    for (int i = 0; i < 20; ++i) {
        m.exactRules().setTypedDomain("site" + std::to_string(i) + ".example");
        m.exactRules().addDomain();
        m.exactRules().setTypedBundleIdentifier("com.example.App" + std::to_string(i));
        m.exactRules().setTypedAppLabel("App " + std::to_string(i));
        m.exactRules().addTypedApp();
    }
    m.exactRules().setTypedDomain("one-more.example");
    m.exactRules().addDomain();
    EXPECT_EQ(m.exactRules().siteFeedback(), "A Focus supports up to 20 rules of each type.");
    EXPECT_EQ(m.exactRules().typedDomain(), "one-more.example");
    m.exactRules().setTypedDomain("site3.example");
    m.exactRules().addDomain();
    EXPECT_EQ(m.exactRules().siteFeedback(), "That rule is already in this Focus.");

    m.exactRules().setTypedBundleIdentifier("com.example.Extra");
    m.exactRules().setTypedAppLabel("Extra");
    m.exactRules().addTypedApp();
    EXPECT_EQ(m.exactRules().appFeedback(), "A Focus supports up to 20 rules of each type.");
    EXPECT_EQ(m.exactRules().typedBundleIdentifier(), "com.example.Extra");
    // A known identifier under another label still updates its label.
    m.exactRules().addRunningApp({"com.example.App4", "Renamed"});
    EXPECT_EQ(m.exactRules().appFeedback(), std::nullopt);
    EXPECT_EQ(m.exactRules().apps()[4].displayLabel, "Renamed");
}

TEST_F(Form, TypedAppsKeepTheirTextUntilAccepted) {
    RulesModel& m = open();
    m.exactRules().setTypedBundleIdentifier("com.example.Notes");
    m.exactRules().addTypedApp();  // no name
    EXPECT_EQ(m.exactRules().appFeedback(), "Enter a valid site or app identity.");
    EXPECT_EQ(m.exactRules().typedBundleIdentifier(), "com.example.Notes");
    EXPECT_EQ(rulesChanged, 0);
    m.exactRules().setTypedAppLabel("Notes & Co");
    m.exactRules().addTypedApp();
    EXPECT_EQ(m.exactRules().appFeedback(), std::nullopt);
    EXPECT_EQ(m.exactRules().typedBundleIdentifier(), "");
    EXPECT_EQ(m.exactRules().typedAppLabel(), "");
    EXPECT_EQ(rulesChanged, 1);
    ASSERT_EQ(m.exactRules().apps().size(), 1u);
    EXPECT_EQ(m.exactRules().apps()[0].displayLabel, "Notes & Co");
    EXPECT_EQ(m.removeLabel(m.exactRules().apps()[0].displayLabel), "Remove Notes & Co");
    m.exactRules().removeApp("com.example.Notes");
    EXPECT_EQ(rulesChanged, 2);
}

TEST_F(Form, RunningAppChoicesFromTheWorkspace) {
    SimulatedWorkspace desktop(7);
    desktop.addApplication(runningApp(7, "com.lumivex.app", "Lumivex"));  // this app
    desktop.addApplication(runningApp(10, "com.example.zebra", "zebra"));
    desktop.addApplication(runningApp(11, "com.example.Alpha", "Alpha"));
    desktop.addApplication(
        runningApp(12, "com.example.agent", "Agent", ActivationPolicy::accessory));
    desktop.addApplication(
        runningApp(13, "com.example.daemon", "Daemon", ActivationPolicy::prohibited));
    desktop.addApplication(runningApp(14, std::nullopt, "Bare"));
    desktop.addApplication(runningApp(15, "com.example.nameless", ""));
    desktop.addApplication(runningApp(16, "com.example.Beta", "beta"));
    desktop.addApplication(runningApp(17, "com.example.Alpha", "Alpha Two"));  // a second instance
    desktop.addApplication(runningApp(18, "com.lumivex.app", "Lumivex"));      // another copy of us
    auto quit = runningApp(19, "com.example.quit", "Quit");
    quit.terminated = true;
    desktop.addApplication(quit);

    const auto choices = RunningAppChoice::running(desktop, "en_US");
    const std::vector<RunningAppChoice> expected{
        {"com.example.Alpha", "Alpha Two"},
        {"com.example.Beta", "beta"},
        {"com.example.zebra", "zebra"},
    };
    EXPECT_EQ(choices, expected);

    SimulatedWorkspace empty(7);
    empty.addApplication(runningApp(7, "com.lumivex.app", "Lumivex"));
    empty.addApplication(runningApp(12, "com.example.agent", "Agent", ActivationPolicy::accessory));
    EXPECT_TRUE(RunningAppChoice::running(empty, "en_US").empty());
}

TEST_F(Form, PickingARunningAppRefillsTheMenu) {
    workspace.addApplication(runningApp(20, "com.example.Chat", "Chat"));
    RulesModel& m = open();
    ASSERT_TRUE(m.exactRules().runningAppMenuEnabled());
    workspace.addApplication(runningApp(21, "com.example.Mail", "Mail"));
    EXPECT_EQ(m.exactRules().runningApps().size(), 1u);  // not refreshed while apps come and go
    m.exactRules().addRunningApp(m.exactRules().runningApps()[0]);
    EXPECT_EQ(m.exactRules().apps().size(), 1u);
    EXPECT_EQ(rulesChanged, 1);
    EXPECT_EQ(m.exactRules().runningApps().size(), 2u);
}

}  // namespace
}  // namespace lumivex::rules
