#include <gtest/gtest.h>

#include "IntentFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex {
namespace {

using IntentLoad = testing::IntentTest;

std::vector<std::string> ids(const std::vector<GuardMode>& modes) {
    std::vector<std::string> out;
    for (const auto& m : modes) out.push_back(m.id);
    return out;
}

TEST_F(IntentLoad, FirstLaunchWritesTheBuiltInModes) {
    Intent& intent = launch();
    EXPECT_EQ(ids(intent.modes()),
              (std::vector<std::string>{"work", "deep-focus", "learning", "surf"}));
    EXPECT_TRUE(intent.modes()[0].policies.empty());
    EXPECT_EQ(intent.activeModeID(), "work");
    EXPECT_EQ(intent.activeMode().id, "work");
    ASSERT_TRUE(storedModes().is_array());
    EXPECT_EQ(storedModes().size(), 4u);
    EXPECT_EQ(defaults.boolean(Intent::Keys::targetRulesMoved), true);
    EXPECT_FALSE(defaults.contains(Intent::Keys::activeGuardModeID));
    EXPECT_EQ(intent.ambientCategories(), Intent::CategorySet{"Adult"});
    EXPECT_TRUE(intent.ambientRules().empty());
    EXPECT_FALSE(intent.legacyDeclarationsPresent());
    EXPECT_TRUE(intent.unreadableKeys().empty());
}

TEST_F(IntentLoad, LegacyInstallationIsMigratedOnce) {
    defaults.set(
        "categoryPolicy",
        {{"Adult", "ask"}, {"Sports", "always"}, {"Shopping", "sometimes"}, {"Gambling", "never"}});
    defaults.set("customDomains", Json::array({"example.com", "https://www.news.org/today"}));
    defaults.set("recentDeclarations", Json::array({"x"}));
    {
        Intent& intent = launch();
        const auto& work = intent.modes()[0];
        EXPECT_EQ(work.policies, (Intent::PolicyMap{{"Adult", CategoryPolicy::interrupt},
                                                    {"Sports", CategoryPolicy::off},
                                                    {"Gambling", CategoryPolicy::interrupt}}));
        for (const auto& mode : intent.modes()) {
            EXPECT_EQ(mode.rules.domains(), (std::vector<std::string>{"example.com", "news.org"}))
                << mode.id;
            EXPECT_EQ(mode.rules, work.rules) << "same rule ids in every mode";
        }
        EXPECT_EQ(defaults.boolean(Intent::Keys::targetRulesMoved), true);
        EXPECT_TRUE(intent.legacyDeclarationsPresent());
        // The legacy keys are left as they were.
        EXPECT_TRUE(defaults.contains("customDomains"));
    }
    // A second launch neither migrates again nor touches the modes' rules.
    defaults.set("customDomains", Json::array({"other.com"}));
    auto modes = storedModes();
    modes[1]["rules"] = Json{{"domainRules", Json::array()}, {"apps", Json::array()}};
    storeModes(modes);
    Intent& again = launch();
    EXPECT_TRUE(again.modes()[1].rules.empty());
    EXPECT_EQ(again.modes()[0].rules.domains(),
              (std::vector<std::string>{"example.com", "news.org"}));
}

TEST_F(IntentLoad, LegacyPoliciesWithANonStringValueAreIgnored) {
    defaults.set("categoryPolicy", {{"Adult", "never"}, {"Sports", 1}});
    EXPECT_TRUE(launch().modes()[0].policies.empty());
}

TEST_F(IntentLoad, MigrationOnlyFillsModesWithoutRules) {
    Json withRules = storedMode("mine");
    withRules["rules"] = {
        {"domainRules", Json::array({{{"ruleID", "00000000-0000-4000-8000-0000000000AA"},
                                      {"domain", "mine.com"}}})}};
    storeModes(Json::array({withRules, storedMode("empty")}));
    defaults.setData(
        "targetAppRulesV1",
        json::dump(Json::array({{{"bundleIdentifier", "com.a.b"}, {"displayLabel", "A"}}})));
    Intent& intent = launch();
    EXPECT_EQ(intent.modes()[0].rules.domains(), std::vector<std::string>{"mine.com"});
    EXPECT_TRUE(intent.modes()[0].rules.apps().empty());
    ASSERT_EQ(intent.modes()[1].rules.apps().size(), 1u);
    EXPECT_EQ(storedModes()[1]["rules"]["apps"][0]["bundleIdentifier"], "com.a.b");
}

TEST_F(IntentLoad, MigrationWithNothingToMoveStillSetsTheFlagAndKeepsStoredData) {
    storeModes(Json::array({storedMode("one")}));
    const auto before = defaults.object(Intent::Keys::guardModes);
    launch();
    EXPECT_EQ(defaults.boolean(Intent::Keys::targetRulesMoved), true);
    EXPECT_EQ(defaults.object(Intent::Keys::guardModes), before);  // nothing written over
}

// A Focus's site and an Always on site an earlier version stored with a leading dot guard the
// site they name from the first launch after the update; the stored data stays as it was until
// the person edits those rules, and the edit writes the site as it is read.
TEST_F(IntentLoad, SitesStoredWithALeadingDotGuardTheirSite) {
    Json mode = storedMode("one");
    mode["rules"] = {{"domainRules",
                      Json::array({{{"ruleID", Uuid::random().string()}, {"domain", ".x.com"}}})}};
    storeModes(Json::array({mode}));
    defaults.setData(
        Intent::Keys::ambientRules,
        json::dump(Json{{"domainRules", Json::array({{{"ruleID", Uuid::random().string()},
                                                      {"domain", ".y.com"}}})}}));
    const auto modesBefore = defaults.data(Intent::Keys::guardModes);
    const auto ambientBefore = defaults.data(Intent::Keys::ambientRules);

    Intent& intent = launch();
    EXPECT_EQ(intent.activeMode().rules.domains(), std::vector<std::string>{"x.com"});
    EXPECT_TRUE(intent.activeMode().rules.matchesDomain("https://a.x.com/"));
    EXPECT_TRUE(intent.ambientRules().matchesDomain("https://y.com/"));
    EXPECT_TRUE(intent.unreadableKeys().empty());
    EXPECT_EQ(defaults.data(Intent::Keys::guardModes), modesBefore);
    EXPECT_EQ(defaults.data(Intent::Keys::ambientRules), ambientBefore);

    EXPECT_EQ(intent.addBlockedDomain("z.com", "one"), TargetRuleMutation::added);
    EXPECT_EQ(storedModes()[0]["rules"]["domainRules"][0]["domain"], "x.com");
    EXPECT_TRUE(intent.removeAmbientDomain(".y.com"));
}

TEST_F(IntentLoad, StoredActiveModeNamingNoModeFallsBackToTheFirst) {
    storeModes(Json::array({storedMode("a"), storedMode("b")}));
    defaults.setString(Intent::Keys::activeGuardModeID, "gone");
    Intent& intent = launch();
    EXPECT_EQ(intent.activeModeID(), "a");
    EXPECT_EQ(defaults.string(Intent::Keys::activeGuardModeID),
              "gone");  // rewritten only on selection
    intent.selectMode("b", clock.now());
    EXPECT_EQ(defaults.string(Intent::Keys::activeGuardModeID), "b");

    defaults.setString(Intent::Keys::activeGuardModeID, "b");
    EXPECT_EQ(launch().activeMode().id, "b");
}

TEST_F(IntentLoad, OneBrokenModeCostsOnlyItselfAndTheOriginalIsKept) {
    Json badPolicy = storedMode("bad-policy", {{"Adult", "ask"}});
    Json badRule = storedMode("bad-rule");
    badRule["rules"] = {{"domainRules", Json::array({{{"domain", "example.com"}}})}};
    storeModes(Json::array(
        {storedMode("first", {{"Adult", "never"}}), badPolicy, storedMode("third"), badRule}));
    const Json original = *defaults.object(Intent::Keys::guardModes);

    Intent& intent = launch();
    EXPECT_EQ(ids(intent.modes()), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(intent.unreadableKeys(), std::vector<std::string>{"guardModes.v1"});
    EXPECT_EQ(defaults.object("guardModes.v1.backup"), original);
    EXPECT_EQ(defaults.object(Intent::Keys::guardModes), original);  // not rewritten at launch

    // Edits write the modes that decoded; the backup keeps the rest.
    intent.renameMode("third", "Third");
    EXPECT_EQ(storedModes().size(), 2u);
    EXPECT_EQ(defaults.object("guardModes.v1.backup"), original);

    // The same broken data again is not kept twice; other broken data goes beside it.
    storeModes(Json::array({storedMode("x"), badPolicy}));
    launch();
    storeModes(Json::array({storedMode("x"), badPolicy}));
    launch();
    EXPECT_TRUE(defaults.contains("guardModes.v1.backup-2"));
    EXPECT_FALSE(defaults.contains("guardModes.v1.backup-3"));
    EXPECT_EQ(defaults.object("guardModes.v1.backup"), original);
}

TEST_F(IntentLoad, UnreadableListFallsBackToBuiltInsOnlyAfterKeepingACopy) {
    const std::vector<Json> unreadable{
        Json::binary({'[', '{'}),       // not JSON
        Json::binary({'[', '5', ']'}),  // no entry is a mode
        Json("[]"),                     // text instead of data
    };
    for (const Json& stored : unreadable) {
        for (const auto& key : defaults.keys()) defaults.remove(key);
        defaults.set(Intent::Keys::guardModes, stored);
        Intent& intent = launch();
        EXPECT_EQ(intent.modes().size(), 4u);
        EXPECT_EQ(defaults.object("guardModes.v1.backup"), stored);
        EXPECT_EQ(storedModes().size(), 4u);
    }
    // An empty list is no loss: replaced without a copy.
    for (const auto& key : defaults.keys()) defaults.remove(key);
    storeModes(Json::array());
    launch();
    EXPECT_FALSE(defaults.contains("guardModes.v1.backup"));
    EXPECT_EQ(storedModes().size(), 4u);
}

TEST_F(IntentLoad, UnreadableAlwaysOnDataIsKeptAside) {
    defaults.setData(Intent::Keys::ambientRules, "{broken");
    defaults.setString(Intent::Keys::ambientCategories, "Adult");
    Intent& intent = launch();
    EXPECT_TRUE(intent.ambientRules().empty());
    EXPECT_EQ(intent.ambientCategories(), Intent::CategorySet{"Adult"});
    EXPECT_EQ(defaults.data("ambientRules.v1.backup"), "{broken");
    EXPECT_EQ(defaults.string("ambientCategories.v1.backup"), "Adult");
    intent.addAmbientDomain("example.com");
    EXPECT_EQ(defaults.data("ambientRules.v1.backup"), "{broken");
}

TEST_F(IntentLoad, ObserversHearOfChangesBeforeTheyHappen) {
    Intent& intent = launch();
    int willChange = 0;
    std::size_t sizeSeen = 0;
    std::size_t newSize = 0;
    auto a = intent.onWillChange([&] { ++willChange; });
    auto b = intent.onModes([&](const std::vector<GuardMode>& next) {
        sizeSeen = intent.modes().size();
        newSize = next.size();
    });
    intent.addMode("Reading", "book");
    EXPECT_EQ(sizeSeen, 4u);
    EXPECT_EQ(newSize, 5u);
    EXPECT_GE(willChange, 1);

    std::string activeSeen;
    auto c = intent.onActiveModeID(
        [&](const std::string& next) { activeSeen = intent.activeModeID() + ">" + next; });
    intent.selectMode("surf", clock.now());
    EXPECT_EQ(activeSeen, "work>surf");
}

}  // namespace
}  // namespace lumivex
