#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ExampleTables.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/observation/BrowserPayload.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

using testing::exampleTables;

class BrowserReading : public ::testing::Test {
  protected:
    ManualLoop loop;
    SimulatedDesktop desktop{loop};
};

TEST_F(BrowserReading, BrowserNameComesFromTheTable) {
    EXPECT_EQ(Detector::browserName(std::string("chromium"), exampleTables()), "Chromium");
    EXPECT_EQ(Detector::browserName(std::string("com.example.Editor"), exampleTables()),
              std::nullopt);
    EXPECT_EQ(Detector::browserName(std::nullopt, exampleTables()), std::nullopt);
    // The display name is no bundle identifier.
    EXPECT_EQ(Detector::browserName(std::string("Firefox"), exampleTables()), std::nullopt);
}

TEST_F(BrowserReading, ProcessIDsSkipEndedBackgroundAndUnidentifiedProcesses) {
    desktop.addApplication(10, "chromium", "Chromium");
    desktop.addApplication(11, "chromium", "Chromium", ActivationPolicy::prohibited);
    desktop.addApplication(12, "chromium", "Chromium");
    desktop.workspace->setTerminated(12);
    desktop.addApplication(13, "firefox-esr", "Firefox");
    desktop.addApplication(14, "chromium", "Chromium", ActivationPolicy::accessory);
    RunningApplication bare;
    bare.pid = 15;
    bare.localizedName = "Chromium";
    desktop.workspace->addApplication(bare);

    EXPECT_EQ(Detector::browserProcessIDs(*desktop.workspace, "Chromium", exampleTables()),
              (std::vector<std::int32_t>{10, 14}));
    EXPECT_EQ(Detector::browserProcessIDs(*desktop.workspace, "Firefox", exampleTables()),
              (std::vector<std::int32_t>{13}));
    EXPECT_TRUE(
        Detector::browserProcessIDs(*desktop.workspace, "Brave Browser", exampleTables()).empty());
    // The one-process question answers as the list does, for every process and name.
    for (const std::string_view name : {"Chromium", "Firefox", "Brave Browser"}) {
        const auto listed = Detector::browserProcessIDs(*desktop.workspace, name, exampleTables());
        for (std::int32_t pid = 9; pid <= 16; ++pid) {
            EXPECT_EQ(Detector::isBrowserProcess(*desktop.workspace, name, pid, exampleTables()),
                      std::find(listed.begin(), listed.end(), pid) != listed.end())
                << name << " " << pid;
        }
    }
}

// Whether a browser is built on Chromium is the table's word, for every browser it knows, by the
// display name the table gives it (a name that only looks like one of them is not one).
TEST(BrowserTable, TellsEveryKnownBrowserBuiltOnChromium) {
    const DetectorTables& tables = *DetectorTables::shared();
    const std::map<std::string, bool> byIdentifier = {
        {"firefox-esr", false},          {"firefox", false},       {"org.mozilla.firefox", false},
        {"firefox_firefox", false},      {"chromium", true},       {"chromium-browser", true},
        {"org.chromium.Chromium", true}, {"google-chrome", true},  {"microsoft-edge", true},
        {"brave-browser", true},         {"vivaldi-stable", true}, {"opera", true},
    };
    for (const auto& [identifier, name] : tables.browserNamesByBundleIdentifier) {
        SCOPED_TRACE(identifier);
        const auto expected = byIdentifier.find(identifier);
        ASSERT_NE(expected, byIdentifier.end()) << "not in this test's table: " << name;
        EXPECT_EQ(Detector::isChromiumBased(name, tables), expected->second);
    }
    for (const std::string_view name : {"Brave", "Edge", "Chromium Fork", "", "Safari"}) {
        EXPECT_FALSE(Detector::isChromiumBased(name, tables)) << name;
    }
    EXPECT_TRUE(Detector::isChromiumBased("Chromium", exampleTables()));
    EXPECT_FALSE(Detector::isChromiumBased("Example Browser", exampleTables()));
}

// Every browser this desktop knows signs its windows' titles with its name after a dash; the name
// and its dash are no page text on any road. A site's name at the end stays in the page's title.
TEST(PageTitle, TakesOffTheNameOfEveryBrowserThisDesktopKnows) {
    const DetectorTables& tables = *DetectorTables::shared();
    // Desktop file id → a page's title as that browser's window gives it.
    const std::map<std::string, std::string> signedTitles = {
        {"firefox-esr", "Tide tables - Harbour \u2014 Mozilla Firefox"},
        {"firefox", "Tide tables - Harbour \u2014 Mozilla Firefox Private Browsing"},
        {"org.mozilla.firefox", "Tide tables - Harbour - Mozilla Firefox"},
        {"firefox_firefox", "Tide tables - Harbour \u2013 Mozilla Firefox"},
        {"chromium", "Tide tables - Harbour - Chromium"},
        {"chromium-browser", "Tide tables - Harbour - Chromium"},
        {"org.chromium.Chromium", "Tide tables - Harbour - Chromium"},
        {"google-chrome", "Tide tables - Harbour - Google Chrome"},
        {"microsoft-edge", "Tide tables - Harbour - Microsoft\u200b Edge"},
        {"brave-browser", "Tide tables - Harbour - Brave"},
        {"vivaldi-stable", "Tide tables - Harbour - Vivaldi"},
        {"opera", "Tide tables - Harbour - Opera"},
    };
    for (const auto& [identifier, name] : tables.browserNamesByBundleIdentifier) {
        SCOPED_TRACE(identifier);
        const auto title = signedTitles.find(identifier);
        ASSERT_NE(title, signedTitles.end()) << "no signed title for " << name;
        EXPECT_EQ(Detector::pageTitle(title->second, tables), "Tide tables - Harbour");
        // The display name itself, as a window manager may show it.
        EXPECT_EQ(Detector::pageTitle("Tide tables - " + name, tables), "Tide tables");
    }

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Harbour cam live - YouTube \u2014 Mozilla Firefox ", "Harbour cam live - YouTube"},
        // One browser's name, once: a page titled after another browser keeps its words.
        {"Carmen - Opera \u2014 Mozilla Firefox", "Carmen - Opera"},
        {"Opera House tours", "Opera House tours"},
        {"Notes on Chromium", "Notes on Chromium"},
        {"Brave - Chromium", "Brave"},
        // A name without its dash is the page's own word.
        {"Why Mozilla Firefox", "Why Mozilla Firefox"},
        {"Mozilla Firefox", "Mozilla Firefox"},
        {"  \u2014 Mozilla Firefox  ", "\u2014 Mozilla Firefox"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Detector::pageTitle(in, tables), out) << in;
}

}  // namespace
}  // namespace lumivex
