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

TEST(BrowserInput, ReducesAPayloadToHostAndText) {
    using Detector::BrowserInput;
    struct Case {
        std::string payload;
        std::optional<BrowserInput> expected;
    };
    const std::string long200(200, 'x');
    const std::vector<Case> cases = {
        {"https://www.News.example/story?id=1\nBig story - YouTube",
         BrowserInput{"news.example", "Big story"}},
        {"https://news.example\n", BrowserInput{"news.example", "news.example"}},
        {"https://news.example\n   ", BrowserInput{"news.example", "news.example"}},
        {"https://news.example", BrowserInput{"news.example", "news.example"}},
        {"https://news.example\nline one\nline two\r\nthree",
         BrowserInput{"news.example", "line one line two  three"}},
        {"https://news.example\nA\u2028B\u0085C", BrowserInput{"news.example", "A B C"}},
        // Line breaks after long runs of plain text, which are passed eight bytes at a time.
        {"https://news.example/a/longer/path\nfirst line here\vsecond line\fthird line\rlast",
         BrowserInput{"news.example", "first line here second line third line last"}},
        {"https://news.example\nAbcdefghij\u2028Klmnopqrs\u0085Tuvwxyz\u00e9\rEnd",
         BrowserInput{"news.example", "Abcdefghij Klmnopqrs Tuvwxyz\u00e9 End"}},
        {"https://news.example\n" + long200, BrowserInput{"news.example", std::string(140, 'x')}},
        // Ill-formed bytes in a title of one line and of several, and a title cut from the middle.
        {"https://news.example\nBad \xC3( byte", BrowserInput{"news.example", "Bad \uFFFD( byte"}},
        {"https://news.example\nBad \xFF\nline", BrowserInput{"news.example", "Bad \uFFFD line"}},
        {"https://news.example\n  Big story - YouTube", BrowserInput{"news.example", "Big story"}},
        {"not a host\nAdult site title", std::nullopt},
        {"file:///Users/me/page.html\nPage", std::nullopt},
        {"\nTitle only", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detector::browserInput(c.payload, "Firefox", exampleTables()), c.expected)
            << c.payload;
        // A payload given up is cut to its text in place: the same input.
        EXPECT_EQ(Detector::knownBrowserInput(std::string(c.payload), exampleTables()), c.expected)
            << c.payload;
    }
    EXPECT_EQ(Detector::browserInput("https://news.example\nT", "Brave Browser", exampleTables()),
              std::nullopt);
}

TEST(BrowserInput, CutsTheTitleAtWholeCharacters) {
    // 139 letters, then a letter with a combining accent, then more: the 140th character keeps its
    // accent and nothing after it is taken.
    const std::string title = std::string(139, 'a') + "e\u0301" + "zzz";
    const auto input =
        Detector::browserInput("https://a.example\n" + title, "Firefox", exampleTables());
    ASSERT_TRUE(input);
    EXPECT_EQ(input->text, std::string(139, 'a') + "e\u0301");
}

TEST(CleanTitle, RemovesEachSuffixOnceInTableOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Video - YouTube  ", "Video"},
        {"Post / X - YouTube", "Post"},     // " - YouTube" uncovers " / X", tried next
        {"Post / X | Reddit", "Post / X"},  // " / X" was tried before " | Reddit" went
        {"Thread | Reddit", "Thread"},
        {"Clip - YouTube - YouTube", "Clip - YouTube"},
        {"Spaced  - YouTube", "Spaced "},  // nothing is trimmed after the removals
        {" - YouTube", "- YouTube"},       // trimming comes first
        {"\n\t", ""},
        {"Plain", "Plain"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Detector::cleanTitle(in, exampleTables()), out) << in;
}

// Every browser this desktop knows signs its windows' titles with its name after a dash; the name
// and its dash are no page text on any road. A site's name at the end stays in the page's title
// and goes from a payload's text.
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

    // A payload's text loses the site's suffix the browser's name uncovered.
    EXPECT_EQ(Detector::cleanTitle("Harbour cam live - YouTube \u2014 Mozilla Firefox", tables),
              "Harbour cam live");
}

}  // namespace
}  // namespace lumivex
