// Leave where the close-tab key cannot be sent safely: a site the person flagged is in front in a
// browser whose tabs the accessibility bus does not list (Firefox off the bus). The door says
// before the press that Leave hides the browser's window; Leave hides it (the browser keeps its
// tabs) and sends no key. Back on the page, the hold takes it away again, once per return: no
// door comes back while the browser stays hidden.
#include <gtest/gtest.h>

#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class UncountedLeave : public ::testing::TestWithParam<Profile> {};

// Whether the window is iconified (its WM_STATE is IconicState).
bool iconified(Display* x, std::uint32_t window) {
    const Atom wmState = XInternAtom(x, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(x, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after,
                           &data) == Success &&
        data && items >= 1 && format == 32) {
        iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    }
    if (data) XFree(data);
    return iconic;
}

constexpr const char* kHides = "Leave can't count this window's tabs, so it hides Firefox's window";

TEST_P(UncountedLeave, LeaveHidesTheBrowserWhereItsTabsCannotBeCounted) {
    Walk walk("uncounted-leave", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addFirefoxEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = newsGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    auto& vd = d.virtualDisplay();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    auto browser = vd.showWindow("firefox-esr", "", "",
                                 {"--tabs", "Hacker News|Python documentation", "--addresses",
                                  "https://news.ycombinator.com/|https://docs.python.org/3/",
                                  "--uncounted", "--size", "1000x600", "--font", "22"},
                                 d.environment());
    ASSERT_NE(browser.id, 0u) << "the test browser did not come up";
    vd.activate(browser.id);

    const std::string line = kHides;
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door saying Leave hides the browser's window",
                           [&](const Snapshot& s) {
                               return door(s).has_value() && s.hasTextContaining(line);
                           },
                           120));
    walk.check("uncounted-door", {door(walk.now())->windowKey()});
    WALK_REQUIRE(walk, walk.clickName("door.leave"));
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Leave",
                                    [](const Snapshot& s) { return !door(s); }));
    const bool hidden = VirtualDisplay::waitUntil([&] { return iconified(d.x(), browser.id); }, 30);
    walk.expect("uncounted-left", "the browser's window is hidden", hidden,
                walk.app().diagnostics());
    // The app writes its line once the window manager has taken the window away, so a walk that
    // sees the window go may read the log a moment before the line is there.
    const bool said = VirtualDisplay::waitUntil(
        [&] {
            return walk.app().diagnostics().find(
                       "no matching tab closed \xE2\x86\x92 app hidden") != std::string::npos;
        },
        30);
    walk.expect("uncounted-left", "Leave says no tab closed and the window hidden", said,
                walk.app().diagnostics());
    walk.expect("uncounted-left", "the browser got no close-tab key",
                VirtualDisplay::nextLine(browser, 0).empty());
    walk.check("uncounted-left");

    // Back on the page while the hold runs: it is taken away again, once for this return.
    const int hidesBefore = occurrences(walk.app().diagnostics(), "app hidden");
    vd.activate(browser.id);
    const bool shownAgain =
        VirtualDisplay::waitUntil([&] { return !iconified(d.x(), browser.id); }, 10);
    walk.expect("uncounted-return", "the browser came back to the front", shownAgain);
    const bool hiddenAgain =
        VirtualDisplay::waitUntil([&] { return iconified(d.x(), browser.id); }, 60);
    walk.expect("uncounted-return", "the hold hid the browser's window again", hiddenAgain,
                walk.app().diagnostics());
    walk.check("uncounted-return");
    // As after Leave, the hold's line comes once the window manager has taken the window away:
    // it is waited for before the count that must not grow.
    VirtualDisplay::waitUntil(
        [&] { return occurrences(walk.app().diagnostics(), "app hidden") > hidesBefore; }, 30);
    const int hides = occurrences(walk.app().diagnostics(), "app hidden");
    const bool quiet = !walk.comes([](const Snapshot& s) { return door(s).has_value(); }, 20);
    walk.expect("uncounted-return", "no door comes back while the browser stays hidden", quiet);
    walk.expect("uncounted-return", "nothing was hidden again meanwhile",
                occurrences(walk.app().diagnostics(), "app hidden") == hides,
                walk.app().diagnostics());
    walk.expect("uncounted-return", "one leave recorded",
                occurrences(walk.app().events(), "\"leftTarget\"") >= 1, walk.app().events());
    vd.endWindow(browser);
}

INSTANTIATE_TEST_SUITE_P(Walk, UncountedLeave, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
