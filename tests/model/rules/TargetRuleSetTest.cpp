#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivex/model/LegacyTargetRules.h"
#include "lumivex/model/TargetRuleSet.h"
#include "lumivex/platform/storage/UserDefaults.h"

namespace lumivex {
namespace {

class TargetRuleSetTest : public ::testing::Test {
  protected:
    void SetUp() override { UuidSource::setShared(std::make_shared<SequenceUuidSource>()); }
    void TearDown() override { UuidSource::setShared(nullptr); }

    static Uuid id(std::uint64_t n) {
        std::array<std::uint8_t, 16> b{};
        for (int i = 0; i < 8; ++i) b[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
        return Uuid(b);
    }
    static std::string numbered(const char* prefix, int i) {
        return prefix + std::to_string(i) + ".com";
    }
};

TEST_F(TargetRuleSetTest, AddingASiteStoresTheBareHostOnce) {
    TargetRuleSet set;
    EXPECT_EQ(set.addDomain("HTTPS://WWW.Example.COM:8080/some/path?q=1."),
              TargetRuleMutation::added);
    EXPECT_EQ(set.domains(), std::vector<std::string>{"example.com"});
    EXPECT_EQ(set.addDomain("example.com"), TargetRuleMutation::duplicate);
    EXPECT_EQ(set.addDomain("www.example.com."), TargetRuleMutation::duplicate);
    EXPECT_EQ(set.addDomain("news.example.com"), TargetRuleMutation::added);
    EXPECT_EQ(set.addDomain(".example.com"), TargetRuleMutation::duplicate);
    for (const char* bad : {"example", "exa\\mple.com", "example..com", "exa_mple.com",
                            "ftp://example.com", "", "com.", "www.com", ".com", "..example.com"}) {
        EXPECT_EQ(set.addDomain(bad), TargetRuleMutation::invalid) << bad;
    }
    EXPECT_EQ(set.domainRules().size(), 2u);
}

TEST_F(TargetRuleSetTest, TwentyOfEachKindAtMost) {
    TargetRuleSet set;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(set.addDomain(numbered("site", i)), TargetRuleMutation::added);
    EXPECT_EQ(set.addDomain("one-more.com"), TargetRuleMutation::limitReached);
    EXPECT_EQ(set.addDomain("site3.com"), TargetRuleMutation::duplicate);
    EXPECT_EQ(set.domainRules().size(), 20u);

    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(set.addApp("com.maker.app" + std::to_string(i), "App"),
                  TargetRuleMutation::added);
    }
    const Uuid fifth = set.apps()[4].ruleID;
    EXPECT_EQ(set.addApp("com.maker.app4", "Renamed"), TargetRuleMutation::labelUpdated);
    EXPECT_EQ(set.apps()[4].ruleID, fifth);
    EXPECT_EQ(set.apps()[4].displayLabel, "Renamed");
    EXPECT_EQ(set.addApp("com.maker.other", "Other"), TargetRuleMutation::limitReached);
    EXPECT_EQ(set.apps().size(), 20u);
}

TEST_F(TargetRuleSetTest, AppRulesUpdateLabelsAndRefuseBadIdentifiers) {
    TargetRuleSet set;
    EXPECT_EQ(set.addApp("org.gnome.Nautilus", "Files"), TargetRuleMutation::added);
    const Uuid first = set.apps()[0].ruleID;
    EXPECT_EQ(set.addApp("org.gnome.Nautilus", "Folders"), TargetRuleMutation::labelUpdated);
    EXPECT_EQ(set.apps()[0].ruleID, first);
    EXPECT_EQ(set.addApp("org.gnome.Nautilus", "Folders"), TargetRuleMutation::duplicate);
    EXPECT_EQ(set.addApp("  org.gnome.Nautilus\n", " Folders "), TargetRuleMutation::duplicate);
    EXPECT_EQ(set.addApp(" org.maker.Tool ", "Tool"), TargetRuleMutation::added);
    EXPECT_EQ(set.apps()[1].bundleIdentifier, "org.maker.Tool");
    EXPECT_EQ(set.addApp("org.gnome.nautilus", "lower"),
              TargetRuleMutation::added);  // case is kept apart

    const std::string label80(80, 'x');
    EXPECT_EQ(set.addApp("org.maker.long", label80), TargetRuleMutation::added);
    // 80 user-perceived characters, each several bytes.
    std::string flags;
    for (int i = 0; i < 80; ++i)
        flags += "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // a flag, two scalars
    EXPECT_EQ(set.addApp("org.maker.flags", flags), TargetRuleMutation::added);
    EXPECT_EQ(set.addApp("org.maker.längd", "Unicode letters count"), TargetRuleMutation::added);
    // This desktop's names for programs: desktop entry ids, X11 classes and process names, with
    // or without dots.
    for (const char* identifier :
         {"steam", "Steam", "firefox-esr", "chromium", "code_oss", "steam_app_570"}) {
        EXPECT_EQ(set.addApp(identifier, identifier), TargetRuleMutation::added) << identifier;
    }

    for (const auto& [identifier, label] : std::vector<std::pair<std::string, std::string>>{
             {"com..apple", "doubled dot"},
             {".com.apple", "leading dot"},
             {"com.apple.", "trailing dot"},
             {"com/apple.x", "slash"},
             {"com\\apple.x", "backslash"},
             {"com.my+app", "plus"},
             {"com.my app", "blank"},
             {"", "empty"},
             {"org.maker.x", ""},
             {"org.maker.x", "   "},
             {"org.maker.x", label80 + "y"},
             {std::string("org.maker.\xff"), "ill-formed"},
             {"org." + std::string(252, 'a'), "256 bytes"},
         }) {
        EXPECT_EQ(set.addApp(identifier, label), TargetRuleMutation::invalid)
            << identifier << " / " << label;
    }
    EXPECT_EQ(set.addApp("org." + std::string(251, 'a'), "255 bytes"), TargetRuleMutation::added);
}

TEST_F(TargetRuleSetTest, RemovingIsByNormalisedDomainOrExactIdentifier) {
    TargetRuleSet set;
    set.addDomain("example.com");
    set.addApp("firefox-esr", "Firefox ESR");
    EXPECT_FALSE(set.removeApp("Firefox-esr"));
    EXPECT_FALSE(set.removeDomain("not a host"));
    EXPECT_FALSE(set.removeDomain("other.com"));
    EXPECT_TRUE(set.removeDomain("WWW.EXAMPLE.COM"));
    EXPECT_TRUE(set.removeApp(" firefox-esr "));
    EXPECT_TRUE(set.empty());
}

TEST_F(TargetRuleSetTest, TheMostSpecificSiteRuleMatches) {
    TargetRuleSet set;
    set.addDomain("example.com");
    set.addDomain("news.example.com");
    set.addApp("firefox-esr", "Firefox ESR");
    const Uuid parent = set.domainRules()[0].ruleID;
    const Uuid child = set.domainRules()[1].ruleID;

    EXPECT_EQ(set.matchingDomainRuleID("https://live.world.news.example.com/x"), child);
    EXPECT_EQ(set.matchingDomainRuleID("news.example.com"), child);
    EXPECT_EQ(set.matchingDomainRuleID("www.example.com"), parent);
    EXPECT_EQ(set.matchingDomainRuleID("sport.example.com"), parent);
    EXPECT_EQ(set.matchingDomainRuleID("notexample.com"), std::nullopt);
    EXPECT_EQ(set.matchingDomainRuleID("example.com.evil.net"), std::nullopt);
    EXPECT_EQ(set.matchingDomainRuleID(""), std::nullopt);
    EXPECT_TRUE(set.matchesDomain("example.com"));
    EXPECT_FALSE(set.matchesDomain("example.org"));

    EXPECT_TRUE(set.domainRuleMatches(parent, "a.news.example.com"));
    EXPECT_FALSE(set.domainRuleMatches(child, "example.com"));
    EXPECT_FALSE(set.domainRuleMatches(id(999), "example.com"));

    const Uuid app = set.apps()[0].ruleID;
    EXPECT_EQ(set.matchingAppRuleID(std::string("firefox-esr")), app);
    EXPECT_EQ(set.matchingAppRuleID(std::string("Firefox-esr")), std::nullopt);
    EXPECT_EQ(set.matchingAppRuleID(std::nullopt), std::nullopt);
    EXPECT_TRUE(set.appRuleMatches(app, std::string("firefox-esr")));
    EXPECT_FALSE(set.appRuleMatches(app, std::nullopt));
    EXPECT_FALSE(set.appRuleMatches(parent, std::string("firefox-esr")));

    EXPECT_EQ(set.kind(parent), TargetRuleKind::domain);
    EXPECT_EQ(set.kind(app), TargetRuleKind::app);
    EXPECT_EQ(set.kind(id(999)), std::nullopt);
    EXPECT_EQ(set.name(child), "news.example.com");
    EXPECT_EQ(set.name(app), "Firefox ESR");
}

TEST_F(TargetRuleSetTest, EqualLengthsBreakTiesByString) {
    // A stored domain is normalised again when matching, so "www.www.abc.com" covers all of
    // "www.abc.com", "xyz.www.abc.com" included, and ties with "xyz.www.abc.com" on length.
    const TargetRuleSet set({{id(3), "xyz.www.abc.com"}, {id(1), "www.www.www.abc.com"}}, {});
    ASSERT_EQ(set.domains(), (std::vector<std::string>{"xyz.www.abc.com", "www.www.abc.com"}));
    EXPECT_EQ(set.matchingDomainRuleID("xyz.www.abc.com"), id(1));
    EXPECT_EQ(set.matchingDomainRuleID("q.www.abc.com"), id(1));
    EXPECT_EQ(set.matchingDomainRuleID("abc.com"), std::nullopt);
}

TEST_F(TargetRuleSetTest, MakingASetNormalisesBothLists) {
    std::vector<DomainTargetRule> sites{
        {id(1), "Example.com"}, {id(2), "bad host"}, {id(3), "www.example.com"}};
    for (int i = 0; i < 25; ++i)
        sites.push_back({id(100 + static_cast<std::uint64_t>(i)), numbered("s", i)});
    std::vector<AppTargetRule> apps{
        {id(4), " com.a.b ", " A "}, {id(5), "a blank", "x"}, {id(6), "com.a.b", "B"}};
    const TargetRuleSet set(sites, apps);
    EXPECT_EQ(set.domainRules().size(), 20u);
    EXPECT_EQ(set.domainRules()[0], (DomainTargetRule{id(1), "example.com"}));
    EXPECT_EQ(set.domainRules()[1].ruleID, id(100));
    ASSERT_EQ(set.apps().size(), 1u);
    EXPECT_EQ(set.apps()[0], (AppTargetRule{id(4), "com.a.b", "A"}));
}

TEST_F(TargetRuleSetTest, DecodingKeepsTheFirstTwentyValidAndFailsOnShapeErrors) {
    Json apps = Json::array();
    apps.push_back({{"ruleID", id(900).string()},
                    {"bundleIdentifier", "Safari app"},
                    {"displayLabel", "bad"}});
    for (int i = 0; i < 25; ++i) {
        apps.push_back({{"ruleID", id(static_cast<std::uint64_t>(i + 1)).string()},
                        {"bundleIdentifier", "com.maker.app" + std::to_string(i)},
                        {"displayLabel", "App"}});
        if (i == 3) apps.push_back({{"bundleIdentifier", "com..bad"}, {"displayLabel", "bad"}});
    }
    const Json sites = Json::array({{{"ruleID", id(50).string()}, {"domain", "no_longer valid"}},
                                    {{"ruleID", id(51).string()}, {"domain", "example.com"}}});
    const auto set = TargetRuleSet::fromJson({{"domainRules", sites}, {"apps", apps}});
    ASSERT_TRUE(set);
    ASSERT_EQ(set->apps().size(), 20u);
    EXPECT_EQ(set->apps().front().ruleID, id(1));
    EXPECT_EQ(set->apps().back().ruleID, id(20));
    EXPECT_EQ(set->domainRules(), (std::vector<DomainTargetRule>{{id(51), "example.com"}}));

    // Absent lists are empty.
    EXPECT_EQ(TargetRuleSet::fromJson(Json::object()), TargetRuleSet());

    // Shape errors fail the whole set.
    for (const Json& bad : {
             Json{{"domainRules", Json::array({{{"domain", "example.com"}}})}},
             Json{{"domainRules",
                   Json::array({{{"ruleID", "not-a-uuid"}, {"domain", "example.com"}}})}},
             Json{{"domainRules", Json::array({{{"ruleID", id(1).string()}, {"domain", 5}}})}},
             Json{{"domainRules", "example.com"}},
             Json{{"apps", Json::array({{{"bundleIdentifier", "com.a.b"}}})}},
             Json{{"apps",
                   Json::array(
                       {{{"ruleID", 7}, {"bundleIdentifier", "com.a.b"}, {"displayLabel", "A"}}})}},
             Json::array(),
         }) {
        EXPECT_EQ(TargetRuleSet::fromJson(bad), std::nullopt) << bad.dump();
    }
}

// Sites an earlier version stored as typed (".x.com", a host in Punycode) read as the sites they
// name and guard them, their ids kept; one that names a site already listed goes with its twin.
// Only the person's next edit writes the set again.
TEST_F(TargetRuleSetTest, SitesStoredWithALeadingDotReadAsTheSiteTheyName) {
    const Json sites = Json::array({{{"ruleID", id(1).string()}, {"domain", ".x.com"}},
                                    {{"ruleID", id(2).string()}, {"domain", "y.com"}},
                                    {{"ruleID", id(3).string()}, {"domain", "x.com"}},
                                    {{"ruleID", id(4).string()}, {"domain", "xn--bcher-kva.de"}}});
    const auto set = TargetRuleSet::fromJson({{"domainRules", sites}});
    ASSERT_TRUE(set);
    EXPECT_EQ(set->domainRules(), (std::vector<DomainTargetRule>{
                                      {id(1), "x.com"}, {id(2), "y.com"}, {id(4), "bücher.de"}}));
    EXPECT_EQ(set->matchingDomainRuleID("https://x.com/home"), id(1));
    EXPECT_EQ(set->matchingDomainRuleID("https://a.x.com/"), id(1));
    EXPECT_EQ(set->matchingDomainRuleID("https://shop.xn--bcher-kva.de/"), id(4));
    EXPECT_EQ(set->matchingDomainRuleID("https://notx.com/"), std::nullopt);
}

TEST_F(TargetRuleSetTest, EncodingRoundTripsAndAppRulesWithoutIdGetFreshOnes) {
    TargetRuleSet set;
    set.addDomain("example.com");
    set.addApp("firefox-esr", "Firefox ESR");
    const std::string text = json::dump(set.toJson());
    EXPECT_EQ(text,
              "{\"apps\":[{\"bundleIdentifier\":\"firefox-esr\",\"displayLabel\":\"Firefox ESR\","
              "\"ruleID\":\"" +
                  set.apps()[0].ruleID.string() +
                  "\"}],\"domainRules\":[{\"domain\":\"example.com\",\"ruleID\":\"" +
                  set.domainRules()[0].ruleID.string() + "\"}]}");
    EXPECT_EQ(TargetRuleSet::fromJson(*json::parse(text)), set);

    const Json withoutId = {
        {"apps", Json::array({{{"bundleIdentifier", "com.a.b"}, {"displayLabel", "A"}}})}};
    const auto a = TargetRuleSet::fromJson(withoutId);
    const auto b = TargetRuleSet::fromJson(withoutId);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->apps()[0].ruleID, b->apps()[0].ruleID);
}

TEST_F(TargetRuleSetTest, LegacyRulesFallBackToCustomDomains) {
    MemoryDefaults defaults;
    defaults.setData("targetDomainRulesV2", "not json");
    defaults.set("customDomains",
                 Json::array({"Example.com", "not a host", "https://www.news.org/x"}));
    const auto set = LegacyTargetRules::load(defaults);
    EXPECT_EQ(set.domains(), (std::vector<std::string>{"example.com", "news.org"}));
    EXPECT_NE(set.domainRules()[0].ruleID, set.domainRules()[1].ruleID);
    EXPECT_TRUE(set.apps().empty());
    EXPECT_EQ(defaults.keys().size(), 2u);  // reads only
}

TEST_F(TargetRuleSetTest, LegacyRulesPreferTheStoredRuleLists) {
    MemoryDefaults defaults;
    defaults.setData(
        "targetDomainRulesV2",
        json::dump(Json::array({{{"ruleID", id(7).string()}, {"domain", "example.com"}},
                                {{"ruleID", id(8).string()}, {"domain", "EXAMPLE.com"}}})));
    defaults.set("customDomains", Json::array({"ignored.com"}));
    defaults.setData(
        "targetAppRulesV1",
        json::dump(Json::array({{{"bundleIdentifier", "com.a.b"}, {"displayLabel", "A"}}})));
    const auto set = LegacyTargetRules::load(defaults);
    EXPECT_EQ(set.domainRules(), (std::vector<DomainTargetRule>{{id(7), "example.com"}}));
    ASSERT_EQ(set.apps().size(), 1u);
    EXPECT_EQ(set.apps()[0].bundleIdentifier, "com.a.b");

    // Not data, or a mixed array under "customDomains", reads as nothing.
    MemoryDefaults other;
    other.setString("targetDomainRulesV2", "[]");
    other.set("customDomains", Json::array({"example.com", 5}));
    other.setString("targetAppRulesV1", "[]");
    EXPECT_TRUE(LegacyTargetRules::load(other).empty());
}

}  // namespace
}  // namespace lumivex
