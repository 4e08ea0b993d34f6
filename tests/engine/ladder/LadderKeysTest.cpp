#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LadderFixture.h"
#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/engine/ladder/SearchTransitHosts.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

class LadderKeysTest : public LadderTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(intent->addAmbientDomain("example.com"), TargetRuleMutation::added);
        ASSERT_EQ(intent->addAmbientApp("com.example.player", "Player"), TargetRuleMutation::added);
        siteID = intent->ambientRules().domainRules().at(0).ruleID;
        appID = intent->ambientRules().apps().at(0).ruleID;
    }

    Uuid siteID;
    Uuid appID;
    // An id that belongs to no rule (upper-case letters when written out).
    const Uuid goneID = *Uuid::parse("ABCDEF01-2345-4678-9ABC-DEF012345678");
};

TEST_F(LadderKeysTest, KeysOfTargets) {
    EXPECT_EQ(ladder->ambientKey(InterventionTarget("Social Media")), "Social Media");
    EXPECT_EQ(ladder->ambientKey(InterventionTarget(siteID.lowercased(), "Blocked site", siteID)),
              "site:" + siteID.lowercased());
    EXPECT_EQ(ladder->ambientKey(InterventionTarget(appID.lowercased(), "Blocked app", appID)),
              "app:" + appID.lowercased());
    // The key is lower case whatever case the id text came in.
    const InterventionTarget upper(goneID.string(), "Blocked site", goneID);
    EXPECT_EQ(ladder->ambientKey(upper), "site:abcdef01-2345-4678-9abc-def012345678");
    // A rule deleted since gives a "site:" key, even for what was an app rule.
    EXPECT_EQ(ladder->ambientKey(InterventionTarget(goneID.lowercased(), "Blocked app", goneID)),
              "site:abcdef01-2345-4678-9abc-def012345678");
}

TEST_F(LadderKeysTest, TargetsAndScopesOfKeys) {
    struct Case {
        std::string key;
        std::string rawValue;
        std::string label;
        std::optional<Uuid> ruleID;
        EventScope scope;
    };
    const std::string gone = "abcdef01-2345-4678-9abc-def012345678";
    const std::vector<Case> cases = {
        {"site:" + gone, gone, "Blocked site", goneID, EventScope::rule(goneID)},
        {"site:ABCDEF01-2345-4678-9ABC-DEF012345678", gone, "Blocked site", goneID,
         EventScope::rule(goneID)},
        {"app:" + gone, gone, "Blocked app", goneID, EventScope::rule(goneID)},
        {"site:nope", "site:nope", "site:nope", std::nullopt,
         EventScope::category(CoarseCategoryID::blockedSite)},
        {"app:", "app:", "app:", std::nullopt, EventScope::category(CoarseCategoryID::blockedApp)},
        {"Movies & TV", "Movies & TV", "Movies & TV", std::nullopt,
         EventScope::category(CoarseCategoryID::moviesTV)},
        {"movies & tv", "movies & tv", "movies & tv", std::nullopt,
         EventScope::category(CoarseCategoryID::unknown)},
        {"", "", "", std::nullopt, EventScope::category(CoarseCategoryID::unknown)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto target = exactRuleTargetForKey(c.key);
        EXPECT_EQ(target.rawValue, c.rawValue);
        EXPECT_EQ(target.presentationLabel, c.label);
        EXPECT_EQ(target.ruleID, c.ruleID);
        EXPECT_EQ(ambientScope(c.key), c.scope);
    }
    // Rule scopes carry the id in lower case.
    EXPECT_EQ(ambientScope("site:" + goneID.string()).identifier, gone);
}

TEST_F(LadderKeysTest, KeysOfStoredScopes) {
    using K = EventScope::Kind;
    struct Case {
        EventScope scope;
        std::string key;
    };
    const std::vector<Case> cases = {
        {EventScope::rule(siteID), "site:" + siteID.lowercased()},
        {EventScope(K::rule, appID.string()), "app:" + appID.lowercased()},
        {EventScope::rule(goneID), "site:" + goneID.lowercased()},
        {EventScope(K::rule, "not-a-uuid"), "not-a-uuid"},
        {EventScope(K::rule), ""},
        {EventScope::category(CoarseCategoryID::socialMedia), "Social Media"},
        {EventScope::category(CoarseCategoryID::newsMedia), "News & Media"},
        {EventScope::category(CoarseCategoryID::unknown), "Unknown category"},
        {EventScope::category(CoarseCategoryID::blockedSite), "blockedSite"},
        {EventScope(K::category, "garbage"), "garbage"},
        {EventScope(K::category), ""},
        {EventScope(K::product, "whatever"), "whatever"},
        {EventScope::product(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ladder->targetForKeyScope(c.scope), c.key);
    }
    // Keys of the categories and of existing rules come back from their scopes unchanged.
    for (const auto& key : {std::string("Adult"), std::string("Games & Gaming"),
                            "site:" + siteID.lowercased(), "app:" + appID.lowercased()}) {
        EXPECT_EQ(ladder->targetForKeyScope(ambientScope(key)), key);
    }
}

TEST(IdentityHash, IsTheSha256DigestInLowerCaseHex) {
    EXPECT_EQ(stableIdentityHash(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(stableIdentityHash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A key with an empty identity is a valid, stable value.
    EXPECT_EQ(stableIdentityHash(exemptionString("Social Media", "")),
              "c8ea005cfaf3b7e64e34a11d4ed3b50c07d0f14e39acf9a0688b5b06098465bf");
    EXPECT_EQ(stableIdentityHash(exemptionString("Social Media", "example.com")),
              "d7cc3ce3ce470cc8569464f801332cb8df4664e90aad2fbc9f65b277ef30a8a6");
}

TEST(SearchTransitHost, BuiltInHostsAndProviderDomains) {
    struct Case {
        std::string_view domain;
        bool transit;
    };
    const Case cases[] = {
        {"", false},
        {"google.com", true},
        {"duckduckgo.com", true},
        {"search.brave.com", true},
        {"brave.com", false},
        // A provider's own country domains.
        {"google.de", true},
        {"google.co.uk", true},
        {"google.com.au", true},
        {"yandex.ru", true},
        {"yandex.com.tr", true},
        // Starting with a provider's label is not enough: the registered domain must be its own.
        {"google.evil.com", false},
        {"google.example", false},
        {"google.com.evil.net", false},
        {"yandex.attacker.co.uk", false},
        {"google", false},
        {"googleads.com", false},
        {"news.google.com", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSearchTransitHost(c.domain), c.transit) << c.domain;
    }
}

TEST(CoarseRescue, ThresholdAndGuardedSet) {
    const std::set<std::string, std::less<>> guarded = {"Movies & TV", "Social Media"};
    EXPECT_EQ(coarseRescue({"Entertainment", 0.65}, guarded), (CoarseRescue{"Movies & TV", 0.65}));
    EXPECT_EQ(coarseRescue({"Entertainment", 0.6499}, guarded), std::nullopt);
    EXPECT_EQ(coarseRescue({"Entertainment", 0.9}, {"Social Media"}), std::nullopt);
    EXPECT_EQ(coarseRescue({"Sports", 0.9}, {"Sports"}), std::nullopt);
    EXPECT_EQ(coarseRescue({"Entertainment", std::numeric_limits<double>::quiet_NaN()}, guarded),
              std::nullopt);
}

TEST(CategoryTables, GroupsRowsAndTranslations) {
    CatalogLocalizer english;
    const auto groups = categoryGroups(english);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Habits");
    EXPECT_EQ(groups[1].name, "Time sinks");
    EXPECT_EQ(groups[0].items.size(), 3u);
    EXPECT_EQ(groups[1].items.size(), 5u);

    std::vector<std::string> ids;
    for (const auto& row : allCategories(english)) ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Adult", "Gambling", "Games & Gaming", "Social Media",
                                             "Movies & TV", "Shopping", "Sports", "News & Media"}));
    EXPECT_EQ(
        groups[0].items[1],
        (WatchCategory{"Gambling", "Casinos, sportsbooks, poker \xE2\x80\x94 matched by domain",
                       "dice"}));
    EXPECT_EQ(groups[1].items[0].icon, "bubble.left.and.bubble.right");

    CatalogLocalizer german("de_DE");
    german.add("Feeds and timelines", "Feeds und Zeitleisten");
    EXPECT_EQ(allCategories(german)[3].detail, "Feeds und Zeitleisten");
    EXPECT_EQ(allCategories(german)[3].id, "Social Media");

    EXPECT_EQ(coarseGuardMap().size(), 1u);
    EXPECT_EQ(coarseGuardMap().at("Entertainment"), "Movies & TV");
}

}  // namespace
}  // namespace lumivex::testing
