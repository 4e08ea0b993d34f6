#include <gtest/gtest.h>

#include "RulesFixture.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/rules/RuleFeedback.h"
#include "lumivex/present/rules/RulesTexts.h"

namespace lumivex::rules {
namespace {

using lumivex::testing::runningApp;

using Form = testing::RulesTest;

TEST(RuleFeedbackTexts, FocusAndAlwaysOnSayTheirOwnDuplicatesAndLimits) {
    CatalogLocalizer localizer;
    const auto focus = focusRuleWording(localizer);
    const auto alwaysOn = alwaysOnRuleWording(localizer);
    EXPECT_EQ(focus.duplicate(TargetRuleKind::domain, "feed.example"),
              "That rule is already in this Focus.");
    EXPECT_EQ(focus.limitReached(TargetRuleKind::app),
              "A Focus supports up to 20 rules of each type.");
    // Always on says them in the same words in Rules and in the onboarding.
    EXPECT_EQ(alwaysOn.duplicate(TargetRuleKind::domain, "feed.example"),
              "That site is already active.");
    EXPECT_EQ(alwaysOn.duplicate(TargetRuleKind::app, "Terminal"), "Terminal is already active.");
    EXPECT_EQ(alwaysOn.limitReached(TargetRuleKind::domain), "You can add up to 20 sites.");
    EXPECT_EQ(alwaysOn.limitReached(TargetRuleKind::app), "You can add up to 20 apps.");
}

// A refused site or app says which rule the typed text broke.
TEST(RuleFeedbackTexts, ARefusalSaysWhatIsWrongWithTheTypedText) {
    CatalogLocalizer l;
    struct SiteCase {
        std::string typed;
        std::string line;
    };
    const SiteCase sites[] = {
        {"", "Type a site to add, such as example.com."},
        {" \t ", "Type a site to add, such as example.com."},
        {std::string(254, 'a') + ".com", "A site is at most 253 characters long."},
        {"news_feed.example", "A site cannot contain \u201C_\u201D."},
        {"my site.example", "A site cannot contain a space."},
        {"user@feed.example", "A site cannot contain \u201C@\u201D."},
        {"localhost", "A site needs a dot, as in example.com."},
        // A dot after the site's name ends belongs to a page, not to the site.
        {"news/ex*ample.com", "A site ends at \u201C/\u201D, and \u201Cnews\u201D has no dot."},
        {"https://news?q=example.com",
         "A site ends at \u201C?\u201D, and \u201Cnews\u201D has no dot."},
        {"/example.com", "A site cannot begin with \u201C/\u201D."},
        {"news/feed", "A site needs a dot, as in example.com."},
        {"feed..example", "A site cannot have two dots in a row."},
        {"..feed.example", "A site cannot have two dots in a row."},
        // A leading dot is taken off as the site is read: what is wrong is in the rest.
        {".example", "A site needs a dot, as in example.com."},
        {".news_feed.example", "A site cannot contain \u201C_\u201D."},
        {"ftp://feed.example", "Enter a site such as example.com."},
    };
    for (const auto& c : sites) EXPECT_EQ(siteRefusal(c.typed, l), c.line) << c.typed;

    struct AppCase {
        std::string id, label, line;
    };
    const AppCase apps[] = {
        {"", "", "Type the app\u2019s name and its id."},
        {"org.example.Notes", " ", "Type the app\u2019s name."},
        {"org.example.Notes", std::string(300, 'n'),
         "An app\u2019s name is at most 80 characters long."},
        {"", "Notes", "Type the app\u2019s id, such as firefox-esr or org.gnome.TextEditor."},
        {std::string(256, 'a'), "Notes", "An app\u2019s id is at most 255 characters long."},
        {"org/example", "Notes",
         "An app\u2019s id cannot contain \u201C/\u201D: only letters, digits, \u201C-\u201D, "
         "\u201C_\u201D and dots."},
        {"org example", "Notes",
         "An app\u2019s id cannot contain a space: only letters, digits, \u201C-\u201D, "
         "\u201C_\u201D and dots."},
        {"org..example", "Notes",
         "An app\u2019s id cannot begin or end with a dot or have two in a row."},
    };
    for (const auto& c : apps) EXPECT_EQ(appRefusal(c.id, c.label, l), c.line) << c.id;
    // Each refused text is refused by the rule set too: the lines never explain an accepted add.
    for (const auto& c : apps) {
        EXPECT_FALSE((AppTargetRule{Uuid::random(), c.id, c.label}.validated())) << c.id;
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
        {"no host at all", "   ", "Type a site to add, such as example.com.", "   "},
        {"empty field by Return", "", "Type a site to add, such as example.com.", ""},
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
        EXPECT_EQ(m.exactRules().siteFeedback(), "Type a site to add, such as example.com.");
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
    EXPECT_EQ(m.exactRules().appFeedback(), "Type the app\u2019s name.");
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

// One refusal line at a time: a line under the sites goes once the person adds under the apps,
// and the other way round, so no stale line stays under a section the person has left.
TEST_F(Form, AnAddUnderOneSectionTakesAwayTheOtherSectionsLine) {
    RulesModel& m = open();
    m.pick("surf");
    m.exactRules().setTypedDomain("feed.example");
    m.exactRules().addDomain();
    m.exactRules().setTypedDomain("feed.example");
    m.exactRules().addDomain();
    EXPECT_EQ(m.exactRules().siteFeedback(), "That rule is already in this Focus.");
    m.exactRules().setTypedBundleIdentifier("org/example");
    m.exactRules().setTypedAppLabel("Notes");
    m.exactRules().addTypedApp();
    EXPECT_FALSE(m.exactRules().sitesNote());
    EXPECT_TRUE(m.exactRules().lastAddWasApp());
    ASSERT_TRUE(m.exactRules().appsNote());
    EXPECT_EQ(m.exactRules().appsNote()->text.find("An app\u2019s id cannot contain \u201C/\u201D"),
              0u);
    m.exactRules().setTypedDomain("");
    m.exactRules().addDomain();
    EXPECT_FALSE(m.exactRules().appsNote());
    EXPECT_FALSE(m.exactRules().lastAddWasApp());
    EXPECT_EQ(m.exactRules().siteFeedback(), "Type a site to add, such as example.com.");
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
