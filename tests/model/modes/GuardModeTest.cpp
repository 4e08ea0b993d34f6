#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivex/model/GuardMode.h"
#include "lumivex/model/Intent.h"

namespace lumivex {
namespace {

const char* kIdA = "A1B2C3D4-0000-4000-8000-00000000000A";

Json minimalMode() {
    return Json{{"id", "m"}, {"name", "Mine"}, {"icon", "book"}, {"policies", Json::object()}};
}

TEST(CategoryPolicy, StoredAsNeverAndAlways) {
    EXPECT_EQ(toRaw(CategoryPolicy::interrupt), "never");
    EXPECT_EQ(toRaw(CategoryPolicy::off), "always");
    EXPECT_EQ(fromRaw<CategoryPolicy>("never"), CategoryPolicy::interrupt);
    EXPECT_EQ(fromRaw<CategoryPolicy>("always"), CategoryPolicy::off);
    EXPECT_EQ(fromRaw<CategoryPolicy>("ask"), std::nullopt);
    EXPECT_EQ(fromRaw<CategoryPolicy>("interrupt"), std::nullopt);
    EXPECT_EQ(kAllCategoryPolicies[0], CategoryPolicy::interrupt);
}

TEST(CategoryVocabulary, EightCategoriesInOrder) {
    EXPECT_EQ(
        std::vector<std::string_view>(Intent::categoryVocabulary().begin(),
                                      Intent::categoryVocabulary().end()),
        (std::vector<std::string_view>{"Social Media", "Movies & TV", "Games & Gaming",
                                       "News & Media", "Shopping", "Sports", "Adult", "Gambling"}));
    EXPECT_TRUE(isVocabularyCategory("Movies & TV"));
    EXPECT_FALSE(isVocabularyCategory("Blocked site"));
    EXPECT_FALSE(isVocabularyCategory("adult"));
}

TEST(GuardModeJson, PoliciesMapAndUnknownValuesFailTheMode) {
    Json stored = minimalMode();
    stored["policies"] = {{"Adult", "never"}, {"News & Media", "always"}, {"Custom", "never"}};
    const auto mode = GuardMode::fromJson(stored);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->policy("Adult"), CategoryPolicy::interrupt);
    EXPECT_EQ(mode->policy("News & Media"), CategoryPolicy::off);
    EXPECT_EQ(mode->policy("Sports"), CategoryPolicy::off);  // no entry
    EXPECT_EQ(mode->policies.size(), 3u);

    stored["policies"]["Sports"] = "ask";
    EXPECT_EQ(GuardMode::fromJson(stored), std::nullopt);
    stored["policies"]["Sports"] = true;
    EXPECT_EQ(GuardMode::fromJson(stored), std::nullopt);
}

TEST(GuardModeJson, AbsentOptionalKeysTakeDefaultsAndAreLeftOutWhenWritten) {
    const auto mode = GuardMode::fromJson(minimalMode());
    ASSERT_TRUE(mode);
    EXPECT_TRUE(mode->rules.empty());
    EXPECT_TRUE(mode->schedule.empty());
    EXPECT_EQ(mode->restModeID, std::nullopt);
    EXPECT_EQ(mode->structure, (FocusStructure{25, 5, 4, false}));
    EXPECT_EQ(mode->lastUsedAt, std::nullopt);

    const Json written = mode->toJson();
    EXPECT_FALSE(written.contains("restModeID"));
    EXPECT_FALSE(written.contains("lastUsedAt"));
    EXPECT_FALSE(written.contains("rhythm"));
    EXPECT_EQ(written.at("structure"), "25/5/4/0");
    EXPECT_EQ(written.at("rules"), Json::parse(R"({"domainRules":[],"apps":[]})"));
    EXPECT_EQ(written.at("schedule"), Json::array());

    // Null counts as absent.
    Json withNulls = minimalMode();
    withNulls["restModeID"] = nullptr;
    withNulls["lastUsedAt"] = nullptr;
    withNulls["rules"] = nullptr;
    EXPECT_EQ(GuardMode::fromJson(withNulls), mode);
}

TEST(GuardModeJson, LegacyRhythmIsReadWhenTheStructureIsMissingOrBroken) {
    struct Case {
        Json structure;  // null: no "structure" key
        Json rhythm;     // null: no "rhythm" key
        FocusStructure expected;
    };
    for (const auto& c : std::vector<Case>{
             {nullptr, "50/10", {50, 10, 2, false}},
             {nullptr, "one", {50, 5, 1, true}},
             {nullptr, "25/5", {25, 5, 4, false}},
             {nullptr, 50, {25, 5, 4, false}},
             {nullptr, nullptr, {25, 5, 4, false}},
             {"not a structure", "50/10", {50, 10, 2, false}},
             {Json::object(), "one", {50, 5, 1, true}},
             {"90/10/4/1", "50/10", {90, 10, 4, true}},
         }) {
        Json stored = minimalMode();
        if (!c.structure.is_null()) stored["structure"] = c.structure;
        if (!c.rhythm.is_null()) stored["rhythm"] = c.rhythm;
        const auto mode = GuardMode::fromJson(stored);
        ASSERT_TRUE(mode) << stored.dump();
        EXPECT_EQ(mode->structure, c.expected) << stored.dump();
        const Json written = mode->toJson();
        EXPECT_FALSE(written.contains("rhythm"));
        EXPECT_EQ(written.at("structure"), c.expected.rawValue());
    }
}

TEST(GuardModeJson, MissingRequiredKeysAndWrongTypesFail) {
    for (const char* key : {"id", "name", "icon", "policies"}) {
        Json stored = minimalMode();
        stored.erase(key);
        EXPECT_EQ(GuardMode::fromJson(stored), std::nullopt) << key;
    }
    const std::vector<std::pair<const char*, Json>> wrong{
        {"icon", 5},
        {"policies", Json::array()},
        {"schedule", "daily"},
        {"schedule", Json::array({{{"id", kIdA}, {"days", {2}}, {"start", 60}}})},
        {"rules", Json{{"domainRules",
                        Json::array({{{"domain", "example.com"}}})}}},  // site rule without id
        {"restModeID", 3},
        {"lastUsedAt", "yesterday"},
    };
    for (const auto& [key, value] : wrong) {
        Json stored = minimalMode();
        stored[key] = value;
        EXPECT_EQ(GuardMode::fromJson(stored), std::nullopt) << key << " = " << value.dump();
    }
}

TEST(GuardModeJson, FullModeRoundTrips) {
    GuardMode mode;
    mode.id = "deep";
    mode.name = "Deep / \"Work\"";
    mode.icon = "moon.stars";
    mode.policies = {{"Adult", CategoryPolicy::interrupt}, {"Sports", CategoryPolicy::off}};
    mode.rules.addDomain("example.com");
    mode.rules.addApp("firefox-esr", "Firefox ESR");
    mode.schedule.push_back({*Uuid::parse(kIdA), {2, 3}, 540, 1020});
    mode.restModeID = "surf";
    mode.structure = {50, 10, 3, false};
    mode.lastUsedAt = Date::fromReference(760000000.25);
    const auto text = json::dump(mode.toJson());
    const auto back = GuardMode::fromJson(*json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, mode);
    EXPECT_NE(text.find("\"lastUsedAt\":760000000.25"), std::string::npos);
    EXPECT_NE(text.find("\"restModeID\":\"surf\""), std::string::npos);
}

TEST(GuardMode, InterruptedCategoryCountCountsTheFloorAndOnlyVocabulary) {
    const CatalogLocalizer en;
    const auto modes = Intent::builtInModes({{"Not a category", CategoryPolicy::interrupt}}, en);
    const GuardMode& work = modes[0];
    const GuardMode& deep = modes[1];
    const GuardMode& surf = modes[3];
    EXPECT_EQ(surf.interruptedCategoryCount({"Adult", "Sports"}), 3);
    EXPECT_EQ(surf.interruptedCategoryCount({}), 2);
    EXPECT_EQ(deep.interruptedCategoryCount({}), 8);
    EXPECT_EQ(deep.interruptedCategoryCount({"Adult", "Sports", "Shopping"}), 8);
    EXPECT_EQ(work.interruptedCategoryCount({}), 0);
    EXPECT_EQ(work.interruptedCategoryCount({"Blocked site", "Gambling"}), 1);
}

TEST(BuiltInModes, FourModesInOrder) {
    CatalogLocalizer fr("fr_FR");
    fr.add("Deep Focus", "Concentration");
    const Intent::PolicyMap work{{"Shopping", CategoryPolicy::interrupt},
                                 {"Sports", CategoryPolicy::off}};
    const auto modes = Intent::builtInModes(work, fr);
    ASSERT_EQ(modes.size(), 4u);
    const std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {"work", "Work", "briefcase"},
        {"deep-focus", "Concentration", "moon.stars"},
        {"learning", "Learning", "book"},
        {"surf", "Surf", "water.waves"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(modes[i].id, std::get<0>(expected[i]));
        EXPECT_EQ(modes[i].name, std::get<1>(expected[i]));
        EXPECT_EQ(modes[i].icon, std::get<2>(expected[i]));
        EXPECT_TRUE(modes[i].rules.empty());
        EXPECT_TRUE(modes[i].schedule.empty());
        EXPECT_EQ(modes[i].restModeID, std::nullopt);
        EXPECT_EQ(modes[i].structure, FocusStructure::standard());
        EXPECT_EQ(modes[i].lastUsedAt, std::nullopt);
    }
    EXPECT_EQ(modes[0].policies, work);
    EXPECT_EQ(modes[1].policies.size(), 8u);
    EXPECT_EQ(modes[2].policies, (Intent::PolicyMap{{"Social Media", CategoryPolicy::interrupt},
                                                    {"Games & Gaming", CategoryPolicy::interrupt},
                                                    {"Adult", CategoryPolicy::interrupt},
                                                    {"Gambling", CategoryPolicy::interrupt}}));
    EXPECT_EQ(modes[3].policies, (Intent::PolicyMap{{"Adult", CategoryPolicy::interrupt},
                                                    {"Gambling", CategoryPolicy::interrupt}}));
}

}  // namespace
}  // namespace lumivex
