#include <gtest/gtest.h>

#include "ExampleTables.h"
#include "lumivex/observation/DomainTables.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {
namespace {

using testing::exampleTables;

TEST(DomainTables, BuiltInVerdictTakesAdultBeforeGamblingAndMatchesSubdomainsOnly) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"adult.example", "Adult"},
        {"https://WWW.Adult.example/path", "Adult"},
        {"videos.adult.example", "Adult"},
        {"notadult.example", std::nullopt},  // same letters, no dot boundary
        {"adult.example.org", std::nullopt},
        {"both.example", "Adult"},  // in both tables: Adult wins
        {"poker.casino.example", "Gambling"},
        {"casino.example:8443", "Gambling"},
        {"news.example", std::nullopt},
        {"not a host", std::nullopt},
    };
    for (const auto& [host, category] : cases) {
        EXPECT_EQ(Detector::builtInDomainCategory(host, exampleTables()), category) << host;
        // The reads normalise a host once and ask with the normal form.
        if (const auto normal = Detector::hostOf(host)) {
            EXPECT_EQ(Detector::builtInNormalHostCategory(*normal, exampleTables()), category)
                << host;
        }
    }
    EXPECT_EQ(Detector::builtInNormalHostCategory("", exampleTables()), std::nullopt);
}

TEST(DomainList, CoversItsDomainsAndTheirSubdomainsOfEveryLength) {
    // Domains shorter than, just at and past a word of eight bytes, and past 63 bytes.
    const std::string longLabel(70, 'l');
    const DomainList list({"a.io", "abcd.xyz", "eightbyte.example", longLabel + ".example"});
    const DomainList copy = list;
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.io", true},
        {"x.a.io", true},
        {"aa.io", false},
        {"a.io.uk", false},
        {"abcd.xyz", true},
        {"m.abcd.xyz", true},
        {"abcd.xyzz", false},
        {"bcd.xyz", false},
        {"eightbyte.example", true},
        {"a.b.eightbyte.example", true},
        {"neightbyte.example", false},
        {longLabel + ".example", true},
        {"www." + longLabel + ".example", true},
        {"l" + longLabel + ".example", false},
        {"io", false},
        {"", false},
    };
    for (const auto& [host, covered] : cases) {
        EXPECT_EQ(list.covers(host), covered) << host;
        EXPECT_EQ(copy.covers(host), covered) << host;
    }
    EXPECT_FALSE(DomainList().covers("a.io"));
}

TEST(DomainTables, ModeratedPlatformsMatchTheDomainAndItsSubdomains) {
    EXPECT_TRUE(Detector::isModeratedPlatform("video.example", exampleTables()));
    EXPECT_TRUE(
        Detector::isModeratedPlatform("https://m.video.example/watch?v=1", exampleTables()));
    EXPECT_FALSE(Detector::isModeratedPlatform("myvideo.example", exampleTables()));
    EXPECT_FALSE(Detector::isModeratedPlatform("missing value", exampleTables()));
    EXPECT_FALSE(Detector::isModeratedPlatform("", exampleTables()));
}

TEST(DomainTables, ModeratedAppsByBundleThenByNameAnywhereInAnyCase) {
    struct Case {
        std::optional<std::string> bundle;
        std::string name;
        bool moderated;
    };
    const std::vector<Case> cases = {
        {"org.example.VideoApp", "", true},
        {"org.example.videoapp", "", false},  // bundle identifiers compare exactly
        {std::nullopt, "My YouTube Helper", true},
        {std::nullopt, "YOUTUBE", true},
        {"org.example.Other", "在线视频", true},
        {"org.example.Other", "", false},
        {std::nullopt, "Editor", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detector::isModeratedApp(c.bundle, c.name, exampleTables()), c.moderated)
            << c.name;
    }
}

TEST(DomainTables, AppCategoryComesFromTheDeclaredCategoryWhenTheTableMapsIt) {
    SimulatedWorkspace workspace;
    RunningApplication app;
    app.pid = 5;
    app.bundleLocation = "/Applications/Cards.app";

    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()),
              std::nullopt);  // nothing declared
    workspace.setBundleInfoValue("/Applications/Cards.app", "LSApplicationCategoryType",
                                 Json("public.app-category.casino-games"));
    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()), "Gambling");
    workspace.setBundleInfoValue("/Applications/Cards.app", "LSApplicationCategoryType",
                                 Json("public.app-category.developer-tools"));
    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()), std::nullopt);
    workspace.setBundleInfoValue("/Applications/Cards.app", "LSApplicationCategoryType",
                                 Json("Public.App-Category.Casino-Games"));
    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()), std::nullopt);  // exact only
    workspace.setBundleInfoValue("/Applications/Cards.app", "LSApplicationCategoryType", Json(42));
    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()), std::nullopt);
    app.bundleLocation.reset();
    EXPECT_EQ(Detector::appCategory(workspace, app, exampleTables()), std::nullopt);
}

}  // namespace
}  // namespace lumivex
