// Leave where the close-tab key cannot be sent safely: a site the person flagged is in front in a
// browser whose tabs the accessibility bus does not list (Firefox off the bus), beside a second
// window of the same browser with the person's work in it. The guarded window activated under the
// drawn door gets no key: the door takes the keyboard back. The door says before the press that
// Leave hides the window; Leave hides that window alone (the browser keeps its tabs, the work
// window stays) and sends no key. Back on the page, the hold takes that window away again, once
// per return: no door comes back while it stays hidden.
#include <gtest/gtest.h>

#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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

constexpr const char* kHides = "Leave can't count this window's tabs, so it hides the window";

// The client window of process `pid` other than `except`; 0 when there is none.
std::uint32_t otherWindowOf(Display* x, pid_t pid, std::uint32_t except) {
    const auto property = [x](Window w, const char* name, long length) {
        std::vector<unsigned long> values;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, length, False, AnyPropertyType,
                               &type, &format, &items, &after, &data) == Success &&
            data && format == 32) {
            const auto* longs = reinterpret_cast<unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        if (data) XFree(data);
        return values;
    };
    for (const auto w : property(DefaultRootWindow(x), "_NET_CLIENT_LIST", 1024)) {
        const auto owner = property(w, "_NET_WM_PID", 1);
        if (w != except && !owner.empty() && static_cast<pid_t>(owner[0]) == pid) {
            return static_cast<std::uint32_t>(w);
        }
    }
    return 0;
}

// Whether the X input focus is on the door's window (or inside it).
bool keyboardOnDoor(Display* x, const Snapshot& s) {
    const auto shown = door(s);
    if (!shown) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    for (int depth = 0; depth < 8 && focus > PointerRoot; ++depth) {
        if (static_cast<long long>(focus) == shown->windowId) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

TEST_P(UncountedLeave, LeaveHidesThePagesWindowWhereItsTabsCannotBeCounted) {
    Walk walk("uncounted-leave", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addFirefoxEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = newsGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    auto& vd = d.virtualDisplay();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    auto browser = vd.showWindow(
        "firefox-esr", "", "",
        {"--tabs", "Hacker News|Python documentation", "--addresses",
         "https://news.ycombinator.com/|https://docs.python.org/3/", "--uncounted", "--size",
         "1000x600", "--font", "22", "--window", "Work docs|https://docs.python.org/3/"},
        d.environment());
    ASSERT_NE(browser.id, 0u) << "the test browser did not come up";
    std::uint32_t work = 0;
    ASSERT_TRUE(VirtualDisplay::waitUntil(
        [&] { return (work = otherWindowOf(d.x(), browser.pid, browser.id)) != 0; }, 30))
        << "the browser's second window did not come up";
    vd.activate(browser.id);

    const std::string line = kHides;
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door saying Leave hides the window",
                           [&](const Snapshot& s) {
                               return door(s).has_value() && s.hasTextContaining(line);
                           },
                           120));
    walk.check("uncounted-door", {door(walk.now())->windowKey()});

    // The guarded window activated under the drawn door (as Alt+Tab does): the door takes the
    // keyboard back, and a close-tab key typed then reaches no tab.
    WALK_REQUIRE(walk, walk.waitFor("the keyboard on the door",
                                    [&](const Snapshot& s) { return keyboardOnDoor(d.x(), s); }));
    const std::string takenBack = "door took the keyboard back";
    const int takenBefore = occurrences(walk.app().diagnostics(), takenBack);
    vd.activate(browser.id);
    const bool tookBack = VirtualDisplay::waitUntil(
        [&] { return occurrences(walk.app().diagnostics(), takenBack) > takenBefore; }, 30);
    walk.expect("uncounted-activated", "the door takes the keyboard back", tookBack,
                walk.app().diagnostics());
    WALK_REQUIRE(walk, tookBack);
    WALK_REQUIRE(walk, walk.waitFor("the keyboard back on the door",
                                    [&](const Snapshot& s) { return keyboardOnDoor(d.x(), s); }));
    d.key(XK_w, {"ctrl"});
    walk.expect("uncounted-activated", "no key reached the page under the door",
                VirtualDisplay::nextLine(browser, 1).empty());
    walk.settle();
    walk.expect("uncounted-activated", "the door is still drawn", door(walk.now()).has_value());
    walk.check("uncounted-activated", {door(walk.now())->windowKey()});

    WALK_REQUIRE(walk, walk.clickName("door.leave"));
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Leave",
                                    [](const Snapshot& s) { return !door(s); }));
    const bool hidden = VirtualDisplay::waitUntil([&] { return iconified(d.x(), browser.id); }, 30);
    walk.expect("uncounted-left", "the page's window is hidden", hidden, walk.app().diagnostics());
    // The app writes its line once the window manager has taken the window away, so a walk that
    // sees the window go may read the log a moment before the line is there.
    const std::string windowHidden = "no matching tab closed \xE2\x86\x92 window hidden";
    const bool said = VirtualDisplay::waitUntil(
        [&] { return walk.app().diagnostics().find(windowHidden) != std::string::npos; }, 30);
    walk.expect("uncounted-left", "Leave says no tab closed and the window hidden", said,
                walk.app().diagnostics());
    walk.expect("uncounted-left", "the work window stays", !iconified(d.x(), work));
    walk.expect("uncounted-left", "the browser got no close-tab key",
                VirtualDisplay::nextLine(browser, 0).empty());
    walk.check("uncounted-left");

    // Back on the page while the hold runs: it is taken away again, once for this return.
    const int hidesBefore = occurrences(walk.app().diagnostics(), "window hidden");
    vd.activate(browser.id);
    const bool shownAgain =
        VirtualDisplay::waitUntil([&] { return !iconified(d.x(), browser.id); }, 10);
    walk.expect("uncounted-return", "the browser came back to the front", shownAgain);
    const bool hiddenAgain =
        VirtualDisplay::waitUntil([&] { return iconified(d.x(), browser.id); }, 60);
    walk.expect("uncounted-return", "the hold hid the page's window again", hiddenAgain,
                walk.app().diagnostics());
    walk.expect("uncounted-return", "the work window stays", !iconified(d.x(), work));
    walk.check("uncounted-return");
    // As after Leave, the hold's line comes once the window manager has taken the window away:
    // it is waited for before the count that must not grow.
    VirtualDisplay::waitUntil(
        [&] { return occurrences(walk.app().diagnostics(), "window hidden") > hidesBefore; }, 30);
    const int hides = occurrences(walk.app().diagnostics(), "window hidden");
    // The hold's door comes with the window it put away again, and stays until it is answered.
    const bool holdDoor = walk.comes([](const Snapshot& s) { return door(s).has_value(); }, 20);
    walk.expect("uncounted-return", "the hold's door is drawn", holdDoor, walk.app().diagnostics());
    const bool stays = !walk.comes([](const Snapshot& s) { return !door(s).has_value(); }, 6);
    walk.expect("uncounted-return", "the hold's door stays until it is answered", stays,
                walk.app().diagnostics());
    walk.expect("uncounted-return", "nothing was hidden again meanwhile",
                occurrences(walk.app().diagnostics(), "window hidden") == hides,
                walk.app().diagnostics());
    walk.expect("uncounted-return", "the work window is still shown", !iconified(d.x(), work));
    d.key(XK_Escape);
    walk.expect("uncounted-return", "the hold's door goes once answered",
                walk.comes([](const Snapshot& s) { return !door(s).has_value(); }, 20));
    walk.expect("uncounted-return", "the work window is shown after the answer",
                !iconified(d.x(), work));
    walk.expect("uncounted-return", "one leave recorded",
                occurrences(walk.app().events(), "\"leftTarget\"") >= 1, walk.app().events());
    vd.endWindow(browser);
}

INSTANTIATE_TEST_SUITE_P(Walk, UncountedLeave, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
