#include <gtest/gtest.h>

#include <algorithm>

#include "ExampleTables.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"

namespace lumivex {
namespace {

TEST(DetectorTables, BundledFileLoadsWithEveryTable) {
    ASSERT_FALSE(DetectorTables::sharedLoadError().has_value())
        << DetectorTables::sharedLoadError()->message;
    const auto& t = *DetectorTables::shared();
    EXPECT_EQ(t.browserNamesByBundleIdentifier.size(), 12u);
    EXPECT_EQ(t.browsers.size(), 7u);
    EXPECT_EQ(t.adultDomains.size(), 24u);
    EXPECT_EQ(t.gamblingDomains.size(), 10u);
    EXPECT_EQ(t.moderatedPlatforms.size(), 12u);
    EXPECT_EQ(t.moderatedAppBundles.size(), 8u);
    EXPECT_EQ(t.moderatedAppNames.size(), 19u);
    EXPECT_EQ(t.applicationCategoryMap.size(), 23u);
    EXPECT_EQ(t.chromiumBased.size(), 6u);
    // Every browser's display name signs titles too, beside the names the file lists.
    for (const auto& name : t.browsers) {
        EXPECT_NE(std::find(t.browserTitleNames.begin(), t.browserTitleNames.end(), name),
                  t.browserTitleNames.end())
            << name;
    }
    // A Linux desktop names applications by their desktop file id; no other desktop's are listed.
    EXPECT_FALSE(t.browserNamesByBundleIdentifier.contains("com.google.Chrome"));
    EXPECT_FALSE(t.browsers.contains("Safari"));
    EXPECT_EQ(t.browserNamesByBundleIdentifier.at("firefox-esr"), "Firefox");
    EXPECT_EQ(t.browserNamesByBundleIdentifier.at("google-chrome"), "Chrome");
    EXPECT_EQ(t.applicationCategoryMap.at("public.app-category.casino-games"), "Gambling");
    EXPECT_EQ(t.moderatedAppNames.front(), "rednote");
}

// Each faulty file is refused with a message that names what is wrong.
TEST(DetectorTables, FaultyFilesAreRefusedWithTheFaultNamed) {
    const std::string good = R"("browsers": {"a.b": "Safari"}, "adultDomains": ["adult.example"],
        "gamblingDomains": [], "moderatedPlatforms": [], "moderatedAppBundles": [],
        "moderatedAppNames": ["tube"], "applicationCategories": {"x": "Sports"},
        "browserTitleNames": {"Safari": ["Safari Web"]})";
    ASSERT_TRUE(DetectorTables::parse("{" + good + "}").ok());
    // A file from before the Chromium list, or with a key the tables no longer use, still reads.
    {
        const auto older = DetectorTables::parse("{" + good + R"(, "titleSuffixes": [" - X"]})");
        ASSERT_TRUE(older.ok()) << older.error().message;
        EXPECT_TRUE(older->chromiumBased.empty());
        const auto listed = DetectorTables::parse("{" + good + R"(, "chromiumBased": ["Safari"]})");
        ASSERT_TRUE(listed.ok()) << listed.error().message;
        EXPECT_TRUE(listed->chromiumBased.contains("Safari"));
    }

    struct Case {
        std::string text;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"browsers": {}})", "adultDomains"},
        {"{" + good + R"(, "adultDomains": ["WWW.Adult.example"]})", "WWW.Adult.example"},
        {"{" + good + R"(, "gamblingDomains": ["bet.example", "bet.example"]})", "repeats"},
        {"{" + good + R"(, "moderatedPlatforms": ["no-dot"]})", "no-dot"},
        {"{" + good + R"(, "moderatedAppNames": ["YouTube"]})", "lower case"},
        {"{" + good + R"(, "applicationCategories": {"x": "Cooking"}})", "Cooking"},
        {"{" + good + R"(, "chromiumBased": ["Lynx"]})", "Lynx"},
        {"{" + good + R"(, "chromiumBased": "Safari"})", "chromiumBased"},
        {"{" + good + R"(, "chromiumBased": ["Safari", "Safari"]})", "repeats"},
        {"{" + good + R"(, "browsers": {"a.b": 3}})", "browsers"},
        {"{" + good + R"(, "browserTitleNames": {"Lynx": ["Lynx"]}})", "Lynx"},
        {"{" + good + R"(, "browserTitleNames": {"Safari": "Safari"}})", "browserTitleNames"},
        {"{" + good + R"(, "browserTitleNames": {"Safari": [""]}})", "browserTitleNames"},
        {"{" + good + R"(, "browserTitleNames": []})", "browserTitleNames"},
    };
    for (const auto& c : cases) {
        const auto parsed = DetectorTables::parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_NE(parsed.error().message.find(c.mentions), std::string::npos)
            << parsed.error().message;
    }
}

TEST(DetectorTables, UnreadableFileIsAnErrorThatNamesThePath) {
    MemoryFileSystem fs;
    const auto loaded = DetectorTables::load(fs, "/missing/tables.json");
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().message.find("/missing/tables.json"), std::string::npos);
}

}  // namespace
}  // namespace lumivex
