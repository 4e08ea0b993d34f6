// A page that moves on under the door: a site the person flagged is in front in a browser with
// another tab behind it. While the door is up the page goes on to another site by itself; the
// door follows its page and goes, and nothing is closed or held. Later the same site, kept in
// front: Leave closes its tab and the window stays, with the tab behind it in front.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class PageChanged : public ::testing::TestWithParam<Profile> {};

bool holding(const Snapshot& s) {
    const auto status = s.withName("ax.status");
    return status && status->text().rfind("Holding ", 0) == 0;
}

// The lines the browser printed since the last look, one a line ("key ctrl+w", "closed …").
std::string printed(const VirtualDisplay::Window& browser, double seconds) {
    std::string lines;
    for (std::string line; !(line = VirtualDisplay::nextLine(browser, seconds)).empty();) {
        lines += line + "\n";
    }
    return lines;
}

constexpr const char* kCloses = "Leave closes this tab and holds";

TEST_P(PageChanged, LeaveClosesOnlyThePageThatRaisedTheDoor) {
    Walk walk("page-changed", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addFirefoxEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = newsGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    auto& vd = d.virtualDisplay();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    // The news site in front, the documentation behind it; the news page moves on to the
    // documentation when told.
    const std::vector<std::string> browserOptions{
        "--tabs",      "Hacker News|Python documentation",
        "--addresses", "https://news.ycombinator.com/|https://docs.python.org/3/",
        "--size",      "1000x600",
        "--font",      "22"};
    auto options = browserOptions;
    options.insert(options.end(),
                   {"--then", "What's New in Python|https://docs.python.org/3/whatsnew/"});
    auto browser = vd.showWindow("firefox-esr", "", "", options, d.environment());
    ASSERT_NE(browser.id, 0u) << "the test browser did not come up";
    vd.activate(browser.id);

    WALK_REQUIRE(walk, walk.waitFor(
                           "the news site's door",
                           [](const Snapshot& s) { return door(s).has_value(); }, 120));
    WALK_REQUIRE(walk, walk.waitFor("the door saying Leave closes the tab",
                                    [](const Snapshot& s) { return doorSays(s, kCloses); }));
    walk.check("page-door", {door(walk.now())->windowKey()});

    // The page moves on under the door: the door goes with it, and nothing is left or held.
    ASSERT_EQ(::kill(browser.pid, SIGUSR1), 0);
    ASSERT_EQ(VirtualDisplay::nextLine(browser, 20), "went What's New in Python");
    WALK_REQUIRE(walk, walk.waitFor("the door gone with its page",
                                    [](const Snapshot& s) { return !door(s); }));
    const bool ended = VirtualDisplay::waitUntil(
        [&] { return walk.app().diagnostics().find("door ended: ") != std::string::npos; }, 30);
    walk.expect("page-moved-on", "the door ended as its page went", ended,
                walk.app().diagnostics());
    walk.expect("page-moved-on", "the browser got no close-tab key and closed no tab",
                printed(browser, 0).empty());
    walk.check("page-moved-on");
    WALK_REQUIRE(walk, walk.raiseApp());
    walk.expect("page-moved-on", "no hold on Home", !holding(walk.now()));
    vd.endWindow(browser);

    // The news site again and kept in front: its tab closes, the window stays.
    auto again = vd.showWindow("firefox-esr", "", "", browserOptions, d.environment());
    ASSERT_NE(again.id, 0u) << "the test browser did not come up";
    vd.activate(again.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "the news site's door again",
                           [](const Snapshot& s) { return doorSays(s, kCloses); }, 120));
    walk.check("page-door-again", {door(walk.now())->windowKey()});
    WALK_REQUIRE(walk, walk.clickName("door.leave"));
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Leave",
                                    [](const Snapshot& s) { return !door(s); }));
    const std::string key = VirtualDisplay::nextLine(again, 30);
    const std::string closed = VirtualDisplay::nextLine(again, 10);
    walk.expect("page-closed", "the browser got its close-tab key", key == "key ctrl+w", key);
    walk.expect("page-closed", "the news site's tab closed", closed == "closed Hacker News",
                closed);
    const bool seen = VirtualDisplay::waitUntil(
        [&] { return walk.app().diagnostics().find("close-tab key; seen:") != std::string::npos; },
        30);
    walk.expect("page-closed", "the closing seen before it was reported", seen,
                walk.app().diagnostics());
    walk.expect("page-closed", "the window stays with the tab behind it",
                printed(again, 0).empty());
    vd.endWindow(again);
}

// Where the close-tab key cannot be sent safely, the door says before the press that Leave hides
// the page's window, and Leave sends no key: the window's last tab (closing it would close the
// browser), then tabs the bus does not list.
TEST_P(PageChanged, TheDoorSaysWhenLeaveLeavesTheTabOpen) {
    Walk walk("tab-left-open", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addFirefoxEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = newsGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    auto& vd = d.virtualDisplay();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    struct Case {
        const char* step;
        std::vector<std::string> options;
        const char* line;  // the door's, from its start
        const char* why;   // the diagnostics', why no key was sent
    };
    const Case cases[] = {
        {"last-tab",
         {"--tabs", "Hacker News", "--addresses", "https://news.ycombinator.com/"},
         "This is the window's last tab, so Leave hides that window",
         "the page is its window's last tab"},
        {"tabs-uncounted",
         {"--tabs", "Hacker News|Python documentation", "--addresses",
          "https://news.ycombinator.com/|https://docs.python.org/3/", "--uncounted"},
         "Leave can't count this window's tabs, so it hides the window",
         "the window's tabs cannot be counted"},
    };
    for (const auto& c : cases) {
        auto options = c.options;
        options.insert(options.end(), {"--size", "1000x600", "--font", "22"});
        auto browser = vd.showWindow("firefox-esr", "", "", options, d.environment());
        ASSERT_NE(browser.id, 0u) << "the test browser did not come up";
        vd.activate(browser.id);
        const std::string line = c.line;
        WALK_REQUIRE(walk, walk.waitFor(
                               std::string("the door saying: ") + c.line,
                               [&](const Snapshot& s) { return doorSays(s, line); }, 120));
        walk.check(c.step, {door(walk.now())->windowKey()});
        // Leave by the keyboard: Return on the focused Leave.
        d.key(XK_Return);
        WALK_REQUIRE(walk, walk.waitFor("the door gone after Leave",
                                        [](const Snapshot& s) { return !door(s); }));
        const std::string why = c.why;
        const bool decided = VirtualDisplay::waitUntil(
            [&] { return walk.app().diagnostics().find(why) != std::string::npos; }, 30);
        walk.expect(c.step, "Leave sent no key", decided, walk.app().diagnostics());
        walk.expect(c.step, "the browser got no close-tab key", printed(browser, 0).empty());
        vd.endWindow(browser);
        // The hold over, the site may raise its door again.
        ASSERT_TRUE(walk.app().advanceClock(16 * 60));
        WALK_REQUIRE(walk,
                     walk.waitFor("the hold over", [](const Snapshot& s) { return !holding(s); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, PageChanged, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
