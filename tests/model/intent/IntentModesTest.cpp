#include <gtest/gtest.h>

#include "IntentFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex {
namespace {

using IntentModes = testing::IntentTest;

TEST_F(IntentModes, AtMostTenModes) {
    Intent& intent = launch();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(intent.addMode("Mode " + std::to_string(i), "star"));
    ASSERT_EQ(intent.modes().size(), 9u);
    const auto tenth = intent.addMode("Tenth", "star");
    ASSERT_TRUE(tenth);
    EXPECT_EQ(*tenth, Uuid::parse(*tenth)->string());  // an upper-case UUID
    EXPECT_EQ(intent.modes().size(), 10u);
    EXPECT_EQ(intent.addMode("Eleventh", "star"), std::nullopt);
    EXPECT_EQ(storedModes().size(), 10u);
}

TEST_F(IntentModes, NewModeCopiesTheActiveModesPoliciesAndRules) {
    Intent& intent = launch();
    intent.selectMode("learning", clock.now());
    intent.addBlockedDomain("example.com");
    intent.addBlockedApp("firefox-esr", "Firefox ESR");
    const auto id = intent.addMode(" \n ", "sparkles");
    ASSERT_TRUE(id);
    const GuardMode* added = intent.mode(*id);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, "New Focus");
    EXPECT_EQ(added->icon, "sparkles");
    EXPECT_EQ(added->policies, intent.mode("learning")->policies);
    EXPECT_EQ(added->rules, intent.mode("learning")->rules);  // rule ids included
    EXPECT_TRUE(added->schedule.empty());
    EXPECT_EQ(added->restModeID, std::nullopt);
    EXPECT_EQ(added->structure, FocusStructure::standard());
    EXPECT_EQ(added->lastUsedAt, std::nullopt);
    EXPECT_EQ(intent.activeModeID(), "learning");  // adding does not select

    EXPECT_EQ(intent.mode(*intent.addMode("  Reading  ", "book"))->name, "Reading");
}

TEST_F(IntentModes, DeletingKeepsAtLeastOneModeAndMovesTheSelection) {
    storeModes(Json::array({storedMode("a"), storedMode("b"), storedMode("c")}));
    defaults.setString(Intent::Keys::activeGuardModeID, "b");
    Intent& intent = launch();
    EXPECT_FALSE(intent.deleteMode("nope"));
    EXPECT_TRUE(intent.deleteMode("b"));
    EXPECT_EQ(intent.activeModeID(), "a");
    EXPECT_EQ(defaults.string(Intent::Keys::activeGuardModeID), "a");
    EXPECT_TRUE(intent.deleteMode("c"));
    EXPECT_EQ(intent.activeModeID(), "a");
    EXPECT_FALSE(intent.deleteMode("a"));
    EXPECT_EQ(intent.modes().size(), 1u);
    EXPECT_EQ(storedModes().size(), 1u);
}

TEST_F(IntentModes, SelectingSetsLastUseOnlyWhenTheModeChanges) {
    Intent& intent = launch();
    const Date first = Date::fromReference(1000);
    intent.selectMode("surf", first);
    EXPECT_EQ(intent.activeModeID(), "surf");
    EXPECT_EQ(intent.mode("surf")->lastUsedAt, first);
    intent.selectMode("surf", Date::fromReference(2000));
    EXPECT_EQ(intent.mode("surf")->lastUsedAt, first);
    intent.selectMode("nope", first);
    EXPECT_EQ(intent.activeModeID(), "surf");
    EXPECT_EQ(storedModes()[3]["lastUsedAt"], 1000);
}

TEST_F(IntentModes, EditsChangeAndStoreOnlyRealChanges) {
    Intent& intent = launch();
    int writes = 0;
    auto counting = defaults.onChange(std::string(Intent::Keys::guardModes), [&] { ++writes; });

    intent.renameMode("work", "  Work  ");  // unchanged after trimming
    intent.renameMode("work", "   ");
    intent.renameMode("nope", "Name");
    intent.setIcon("briefcase", "work");
    intent.setPolicy(CategoryPolicy::interrupt, "Adult", "surf");  // already so
    intent.setRestModeID(std::nullopt, "work");
    intent.setRestModeID(std::string("work"), "work");  // itself: none, unchanged
    intent.setSchedule({}, "work");
    intent.setStructure(FocusStructure{25, 5, 4, false}, "work");
    EXPECT_EQ(writes, 0);

    intent.renameMode("work", " Office ");
    intent.setIcon("laptop", "work");
    intent.setPolicy(CategoryPolicy::off, "Adult", "work");  // a missing entry counts as different
    intent.setRestModeID(std::string("surf"), "work");
    intent.setSchedule({{Uuid(), {2}, 60, 120}}, "work");
    intent.setStructure(FocusStructure{50, 10, 2, false}, "work");
    EXPECT_EQ(writes, 6);
    const GuardMode& work = *intent.mode("work");
    EXPECT_EQ(work.name, "Office");
    EXPECT_EQ(work.icon, "laptop");
    EXPECT_EQ(work.policies.at("Adult"), CategoryPolicy::off);
    EXPECT_EQ(work.restModeID, "surf");
    EXPECT_EQ(work.schedule.size(), 1u);
    EXPECT_EQ(work.structure, (FocusStructure{50, 10, 2, false}));
    EXPECT_EQ(*GuardMode::fromJson(storedModes()[0]), work);

    intent.setRestModeID(std::string("work"), "work");
    EXPECT_EQ(intent.mode("work")->restModeID, std::nullopt);
}

TEST_F(IntentModes, RuleEditsGoToTheNamedOrActiveMode) {
    Intent& intent = launch();
    intent.selectMode("surf", clock.now());
    EXPECT_EQ(intent.addBlockedDomain("Example.com"), TargetRuleMutation::added);
    EXPECT_EQ(intent.mode("surf")->rules.domains(), std::vector<std::string>{"example.com"});
    EXPECT_EQ(intent.addBlockedDomain("news.org", "work"), TargetRuleMutation::added);
    EXPECT_EQ(intent.mode("work")->rules.domains(), std::vector<std::string>{"news.org"});
    EXPECT_EQ(intent.addBlockedApp("firefox-esr", "Firefox ESR", "work"),
              TargetRuleMutation::added);

    int writes = 0;
    auto counting = defaults.onChange(std::string(Intent::Keys::guardModes), [&] { ++writes; });
    EXPECT_EQ(intent.addBlockedDomain("example.com", "nope"), TargetRuleMutation::invalid);
    EXPECT_EQ(intent.addBlockedApp("com.a.b", "A", "nope"), TargetRuleMutation::invalid);
    EXPECT_FALSE(intent.removeBlockedDomain("example.com", "nope"));
    EXPECT_FALSE(intent.removeBlockedApp("firefox-esr", "nope"));
    EXPECT_EQ(writes, 0);
    // For an existing mode the list is stored whatever the answer.
    EXPECT_EQ(intent.addBlockedDomain("example.com"), TargetRuleMutation::duplicate);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(intent.removeBlockedApp("firefox-esr", "work"));
    EXPECT_TRUE(intent.removeBlockedDomain("WWW.EXAMPLE.COM"));
    EXPECT_TRUE(intent.mode("surf")->rules.empty());
    EXPECT_EQ(storedModes()[0]["rules"]["domainRules"].size(), 1u);
}

TEST_F(IntentModes, DeletingAllRulesLeavesAlwaysOnAlone) {
    defaults.set("customDomains", Json::array({"example.com"}));
    defaults.setData("targetDomainRulesV2", "[]");
    defaults.setData("targetAppRulesV1", "[]");
    Intent& intent = launch();
    intent.addAmbientDomain("always.com");
    intent.setAmbient("Sports", true);
    intent.addBlockedApp("com.a.b", "A", "surf");
    intent.deleteAllTargetRules();
    for (const auto& mode : intent.modes()) {
        EXPECT_TRUE(mode.rules.empty()) << mode.id;
        EXPECT_TRUE(mode.policies.empty()) << mode.id;
    }
    for (const char* key : {"customDomains", "targetDomainRulesV2", "targetAppRulesV1"}) {
        EXPECT_FALSE(defaults.contains(key)) << key;
    }
    EXPECT_EQ(intent.ambientRules().domains(), std::vector<std::string>{"always.com"});
    EXPECT_TRUE(intent.ambientCategories().contains("Sports"));
    EXPECT_TRUE(storedModes()[3]["rules"]["apps"].empty());
}

TEST_F(IntentModes, RecentModesPutTheLatestUseFirst) {
    storeModes(Json::array(
        {storedMode("ten"), storedMode("never1"), storedMode("noon"), storedMode("never2")}));
    Intent& intent = launch();
    intent.selectMode("ten", Date::fromReference(36000));
    intent.selectMode("noon", Date::fromReference(43200));
    std::vector<std::string> order;
    for (const auto& m : intent.recentModes()) order.push_back(m.id);
    EXPECT_EQ(order, (std::vector<std::string>{"noon", "ten", "never1", "never2"}));
}

}  // namespace
}  // namespace lumivex
