#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
    std::optional<std::string> read(std::string_view browser, std::int32_t pid,
                                    double timeout = 1.5) {
        return Detector::readBrowserPayload(*desktop.workspace, *desktop.browsers, browser, pid,
                                            timeout, exampleTables());
    }
    void editWindow(std::int32_t pid, const std::function<void(SimulatedBrowserWindow&)>& change) {
        desktop.browsers->edit(pid, [&](SimulatedBrowser& b) { change(b.windows.at(0)); });
    }

    ManualLoop loop;
    SimulatedDesktop desktop{loop};
};

TEST_F(BrowserReading, BrowserNameComesFromTheTable) {
    EXPECT_EQ(Detector::browserName(std::string("com.google.Chrome"), exampleTables()),
              "Google Chrome");
    EXPECT_EQ(Detector::browserName(std::string("com.example.Editor"), exampleTables()),
              std::nullopt);
    EXPECT_EQ(Detector::browserName(std::nullopt, exampleTables()), std::nullopt);
    // The display name is no bundle identifier.
    EXPECT_EQ(Detector::browserName(std::string("Safari"), exampleTables()), std::nullopt);
}

TEST_F(BrowserReading, ProcessIDsSkipEndedBackgroundAndUnidentifiedProcesses) {
    desktop.addApplication(10, "com.google.Chrome", "Google Chrome");
    desktop.addApplication(11, "com.google.Chrome", "Google Chrome", ActivationPolicy::prohibited);
    desktop.addApplication(12, "com.google.Chrome", "Google Chrome");
    desktop.workspace->setTerminated(12);
    desktop.addApplication(13, "com.apple.Safari", "Safari");
    desktop.addApplication(14, "com.google.Chrome", "Google Chrome", ActivationPolicy::accessory);
    RunningApplication bare;
    bare.pid = 15;
    bare.localizedName = "Google Chrome";
    desktop.workspace->addApplication(bare);

    EXPECT_EQ(Detector::browserProcessIDs(*desktop.workspace, "Google Chrome", exampleTables()),
              (std::vector<std::int32_t>{10, 14}));
    EXPECT_EQ(Detector::browserProcessIDs(*desktop.workspace, "Safari", exampleTables()),
              (std::vector<std::int32_t>{13}));
    EXPECT_TRUE(Detector::browserProcessIDs(*desktop.workspace, "Arc", exampleTables()).empty());
    // The one-process question answers as the list does, for every process and name.
    for (const std::string_view name : {"Google Chrome", "Safari", "Arc"}) {
        const auto listed = Detector::browserProcessIDs(*desktop.workspace, name, exampleTables());
        for (std::int32_t pid = 9; pid <= 16; ++pid) {
            EXPECT_EQ(Detector::isBrowserProcess(*desktop.workspace, name, pid, exampleTables()),
                      std::find(listed.begin(), listed.end(), pid) != listed.end())
                << name << " " << pid;
        }
    }
}

TEST_F(BrowserReading, ReadsTheFrontTabOfTheFirstWindow) {
    desktop.addBrowser(20, "com.google.Chrome", "Google Chrome", "https://news.example/a",
                       "Front page");
    desktop.browsers->edit(20, [](SimulatedBrowser& b) {
        SimulatedBrowserWindow second;
        second.tabs.push_back(SimulatedTab{"https://other.example", "Other"});
        b.windows.push_back(second);
        b.windows[0].tabs.insert(b.windows[0].tabs.begin(),
                                 SimulatedTab{"https://back.example", "Back"});
        b.windows[0].activeIndex = 1;
    });
    EXPECT_EQ(read("Google Chrome", 20), "https://news.example/a\nFront page");
    EXPECT_EQ(desktop.browsers->timeoutTicks(20), 90);
}

TEST_F(BrowserReading, ABrowserThatKnowsOnlyCurrentTabIsReadThroughIt) {
    desktop.addBrowser(21, "com.apple.Safari", "Safari", "https://a.example", "A");
    editWindow(21, [](auto& w) { w.accessor = SimulatedTabAccessor::currentTab; });
    EXPECT_EQ(read("Safari", 21), "https://a.example\nA");
}

TEST_F(BrowserReading, TitleFallsBackToNameThenToNothing) {
    desktop.addBrowser(22, "com.apple.Safari", "Safari", "https://a.example", "Named");
    editWindow(22, [](auto& w) {
        w.tabs[0].answersTitle = false;
        w.tabs[0].answersName = true;
    });
    EXPECT_EQ(read("Safari", 22), "https://a.example\nNamed");
    editWindow(22, [](auto& w) { w.tabs[0].answersName = false; });
    EXPECT_EQ(read("Safari", 22), "https://a.example\n");
    // An address without a value reads as empty text; the payload still holds its line feed.
    editWindow(22, [](auto& w) { w.tabs[0].url.reset(); });
    EXPECT_EQ(read("Safari", 22), "\n");
}

TEST_F(BrowserReading, NoWindowNoTabOrNoAddressGivesNone) {
    struct Case {
        const char* name;
        std::function<void(SimulatedBrowser&)> change;
    };
    const std::vector<Case> cases = {
        {"no window", [](auto& b) { b.windows.clear(); }},
        {"window list refused", [](auto& b) { b.answersWindows = false; }},
        {"window is no scripting object", [](auto& b) { b.windows[0].isScriptingObject = false; }},
        {"window without tabs", [](auto& b) { b.windows[0].tabs.clear(); }},
        {"window names no front tab",
         [](auto& b) { b.windows[0].accessor = SimulatedTabAccessor::none; }},
        {"tab has no address property", [](auto& b) { b.windows[0].tabs[0].answersURL = false; }},
        {"browser does not answer", [](auto& b) { b.eventFailure = BrowserScripting::kTimedOut; }},
        {"automation refused", [](auto& b) { b.eventFailure = BrowserScripting::kNotPermitted; }},
    };
    for (const auto& c : cases) {
        desktop.addBrowser(23, "com.google.Chrome", "Google Chrome", "https://a.example", "A");
        desktop.browsers->edit(23, c.change);
        EXPECT_EQ(read("Google Chrome", 23), std::nullopt) << c.name;
    }
}

TEST_F(BrowserReading, AProcessThatIsNotThatBrowserIsNeverScripted) {
    desktop.addBrowser(24, "com.google.Chrome", "Google Chrome", "https://a.example", "A");
    desktop.addApplication(25, "com.example.Editor", "Editor");
    desktop.browsers->setBrowser(25, SimulatedBrowser{});  // would answer, were it asked

    EXPECT_EQ(read("Google Chrome", 25), std::nullopt);  // another application
    EXPECT_EQ(read("Google Chrome", 99), std::nullopt);  // no application at all
    EXPECT_EQ(read("Safari", 24), std::nullopt);         // Chrome's process asked for as Safari
    EXPECT_EQ(read("Netscape", 24), std::nullopt);       // no browser of the table
    desktop.workspace->setTerminated(24);
    EXPECT_EQ(read("Google Chrome", 24), std::nullopt);  // ended
    EXPECT_EQ(desktop.browsers->applicationRequests(), 0u);
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
}

TEST_F(BrowserReading, TimeoutBecomesTicksRoundedHalfAwayFromZero) {
    EXPECT_EQ(Detector::timeoutTicks(1.5), 90);
    EXPECT_EQ(Detector::timeoutTicks(0.001), 1);
    EXPECT_EQ(Detector::timeoutTicks(0), 1);
    EXPECT_EQ(Detector::timeoutTicks(-3), 1);
    EXPECT_EQ(Detector::timeoutTicks(2.5 / 60), 3);
    EXPECT_EQ(Detector::timeoutTicks(1.49 / 60), 1);
    EXPECT_EQ(Detector::timeoutTicks(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Detector::timeoutTicks(std::nan("")), std::nullopt);
    EXPECT_EQ(Detector::timeoutTicks(std::numeric_limits<double>::infinity()), std::nullopt);

    desktop.addBrowser(26, "com.apple.Safari", "Safari", "https://a.example", "A");
    EXPECT_EQ(read("Safari", 26, std::nan("")), std::nullopt);
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
    EXPECT_TRUE(read("Safari", 26, 0.001).has_value());
    EXPECT_EQ(desktop.browsers->timeoutTicks(26), 1);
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
        EXPECT_EQ(Detector::browserInput(c.payload, "Safari", exampleTables()), c.expected)
            << c.payload;
        // A payload given up is cut to its text in place: the same input.
        EXPECT_EQ(Detector::knownBrowserInput(std::string(c.payload), exampleTables()), c.expected)
            << c.payload;
    }
    EXPECT_EQ(Detector::browserInput("https://news.example\nT", "Arc", exampleTables()),
              std::nullopt);
}

TEST(BrowserInput, CutsTheTitleAtWholeCharacters) {
    // 139 letters, then a letter with a combining accent, then more: the 140th character keeps its
    // accent and nothing after it is taken.
    const std::string title = std::string(139, 'a') + "e\u0301" + "zzz";
    const auto input =
        Detector::browserInput("https://a.example\n" + title, "Safari", exampleTables());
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

}  // namespace
}  // namespace lumivex
