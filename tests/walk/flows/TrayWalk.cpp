// The tray icon follows the desktop's tray: it docks when a tray starts after the app (a panel
// that comes after the apps of a login, one that starts again) and after the display came back;
// a start without the window on a desktop that has no tray opens the window instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "VirtualDisplay.h"
#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

// How long a start without the window waits for a tray before it opens the window (the app's).
constexpr double kNoTrayWait = 30;

bool trayPanel(const Snapshot& s) {
    return s.withName("ax.menubar.panel").has_value();
}

bool mainWindowShown(const Snapshot& s) {
    return s.ofClass("QMainWindow").has_value();
}

// The tray starts now; true once the app's icon is docked in it. Says how long that took.
bool docksAfterTheTrayStarts(Desktop& d, const char* when) {
    const auto started = std::chrono::steady_clock::now();
    if (!d.startTray()) return false;
    const bool docked = VirtualDisplay::waitUntil([&] { return d.trayIconDocked(); }, 60);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("tray icon %s %s: %.1f s after the tray started\n",
                docked ? "docked" : "not docked", when, took.count());
    return docked;
}

// The icon docked is the app's: a click on it opens the tray panel, and Escape closes it.
void clickOpensThePanel(Walk& walk, const std::string& step) {
    auto& d = walk.desktop();
    // The app may replace its icon as the tray starts (it makes a new one each time it sees the
    // tray change): a click that met the icon going is made again on the new one. A click on an
    // icon that stayed must open the panel.
    for (int replaced = 0; replaced < 3; ++replaced) {
        const int dockings = d.trayDockings();
        ASSERT_TRUE(d.clickTrayIcon()) << "no tray icon docked";
        if (walk.comes(trayPanel, 10) || (d.trayDockings() == dockings && d.trayIconDocked()))
            break;
        std::printf("the tray icon was replaced under the click; clicking the new one\n");
    }
    WALK_REQUIRE(walk, walk.waitFor("the tray panel", trayPanel));
    walk.check(step, {walk.now().withName("ax.menubar.panel")->windowKey()});
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the tray panel closed",
                                    [](const Snapshot& s) { return !trayPanel(s); }));
}

// At login: the app starts without its window before the panel; the icon docks once the tray
// starts, the window stays closed, and when the panel starts again the icon docks again.
TEST(Tray, TheIconDocksWhenTheTrayStartsAfterTheApp) {
    Walk walk("tray-late", Profile::noon);
    ASSERT_TRUE(walk.ready()) << walk.failure();
    auto& d = walk.desktop();
    d.stopTray();
    ASSERT_TRUE(walk.launch({.onboarded = true, .hidden = true})) << walk.failure();
    WALK_REQUIRE(walk, walk.settle());
    EXPECT_FALSE(mainWindowShown(walk.now())) << "a start at login shows no window";

    ASSERT_TRUE(docksAfterTheTrayStarts(d, "after a start before the tray")) << walk.app().output();
    clickOpensThePanel(walk, "tray-late-panel");

    // With the icon there the window stays closed past the wait for a tray.
    ASSERT_TRUE(walk.app().advanceClock(kNoTrayWait + 5));
    WALK_REQUIRE(walk, walk.settle());
    walk.expect("tray-late-window", "the window stays closed while the icon is docked",
                !mainWindowShown(walk.now()), walk.now().texts());

    // The panel ends and starts again: the icon docks in the new tray.
    d.stopTray();
    ASSERT_TRUE(docksAfterTheTrayStarts(d, "in a tray started again")) << walk.app().output();
    clickOpensThePanel(walk, "tray-again-panel");
}

// A desktop without a tray: a start without the window opens the window once the wait for a tray
// is over, without taking the keyboard; a tray that comes later still gets the icon.
TEST(Tray, WithoutATrayAStartWithoutTheWindowOpensIt) {
    Walk walk("tray-none", Profile::night);
    ASSERT_TRUE(walk.ready()) << walk.failure();
    auto& d = walk.desktop();
    d.stopTray();
    ASSERT_TRUE(walk.launch({.onboarded = true, .hidden = true})) << walk.failure();
    ASSERT_TRUE(walk.app().advanceClock(kNoTrayWait - 5));
    WALK_REQUIRE(walk, walk.settle());
    walk.expect("tray-none-early", "the window waits for the tray", !mainWindowShown(walk.now()),
                walk.now().texts());

    ASSERT_TRUE(walk.app().advanceClock(10));
    WALK_REQUIRE(walk, walk.waitFor("the window opened for want of a tray", mainWindowShown));
    walk.check("tray-none-window", {walk.now().ofClass("QMainWindow")->windowKey()});
    walk.expect("tray-none-window", "the window came without taking the keyboard",
                !walk.now().ofClass("QMainWindow")->windowActive);
    walk.expect("tray-none-window", "the app says why the window opened",
                walk.app().output().find("no system tray") != std::string::npos,
                walk.app().output());

    ASSERT_TRUE(docksAfterTheTrayStarts(d, "in a tray that came late")) << walk.app().output();
    clickOpensThePanel(walk, "tray-none-panel");
}

// The display goes and comes back; the tray starts only after the app is back on it, as a panel
// does that starts again with the session: the icon docks in it.
TEST(Tray, TheIconComesBackAfterTheDisplayReturns) {
    Walk walk("tray-display-return", Profile::noon);
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return d.trayIconDocked(); }, 60))
        << "with the tray up first the icon docks";

    WALK_REQUIRE(
        walk, d.displayGoesAndComesBack(
                  [&] { return occurrences(walk.app().output(), "waiting for the display") == 1; },
                  60, false));
    // Only a window shown after the app waited for the display counts (a server slow to die may
    // be found by the start again).
    const bool shownAgain = VirtualDisplay::waitUntil(
        [&] {
            const std::string out = walk.app().output();
            const auto waited = out.rfind("waiting for the display");
            return waited != std::string::npos &&
                   out.find("lumivex: window shown", waited) != std::string::npos;
        },
        120);
    ASSERT_TRUE(shownAgain) << walk.app().output();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    ASSERT_TRUE(docksAfterTheTrayStarts(d, "after the display came back")) << walk.app().output();
    clickOpensThePanel(walk, "tray-display-return-panel");
}

}  // namespace
}  // namespace lumivex::testing::walk
