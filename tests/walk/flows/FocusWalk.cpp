// A Focus from the launcher: its running readout, the countdown chip, the tray panel, a block's
// edge and a rest (the app's clock moved forward through the test build's hook), quitting with
// its confirmation, and a relaunch that picks the Focus up again.
#include <gtest/gtest.h>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class Focus : public ::testing::TestWithParam<Profile> {};

// Home shows a running Focus in its status line, with End Focus under it.
bool running(const Snapshot& s) {
    return s.withName("ax.home.endFocus").has_value();
}

std::string readout(const Snapshot& s) {
    std::string out;
    for (const char* name :
         {"ax.readout.head", "ax.readout.tail", "ax.readout.ends", "ax.status"}) {
        if (const auto w = s.withName(name)) out += w->text() + " | ";
    }
    return out;
}

std::optional<Widget> chip(const Snapshot& s) {
    return s.withName("ax.notch.countdown");
}

TEST_P(Focus, FromTheLauncherThroughAnEdgeARestAQuitAndARelaunch) {
    Walk walk("focus", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    WALK_REQUIRE(walk, walk.clickName("ax.moon"));
    WALK_REQUIRE(walk, walk.waitFor("the launcher", [](const Snapshot& s) {
        return s.withName("ax.startFocus").has_value();
    }));
    walk.check("focus-launcher");
    const std::size_t eventsBefore = walk.app().events().size();
    WALK_REQUIRE(walk, walk.clickName("ax.startFocus"));
    WALK_REQUIRE(walk, walk.waitFor("the running readout", running));
    walk.check("focus-running");
    walk.expect("focus-running", "the start in the event log",
                walk.app().events().size() > eventsBefore, walk.app().events());

    // The countdown chip comes with a running Focus.
    walk.settle();
    // The chip sits beside a notch: a screen without one (as here) may show none.
    if (chip(walk.now())) {
        walk.check("focus-chip", {chip(walk.now())->windowKey()});
    }

    // The tray panel, from a click on the tray icon; Escape closes it, and the keyboard is back
    // where it was.
    const std::string focusBefore = walk.now().focus();
    ASSERT_TRUE(d.clickTrayIcon()) << "no tray icon docked";
    WALK_REQUIRE(walk, walk.waitFor("the tray panel", [](const Snapshot& s) {
        return s.withName("ax.menubar.panel").has_value();
    }));
    walk.check("focus-tray-panel", {walk.now().withName("ax.menubar.panel")->windowKey()});
    d.key(XK_Escape);
    const bool escaped =
        walk.comes([](const Snapshot& s) { return !s.withName("ax.menubar.panel"); }, 10);
    walk.expect("focus-tray-panel-escape", "Escape closes the tray panel", escaped);
    if (escaped) {
        walk.expect("focus-tray-panel-escape", "the focus back where it was",
                    walk.now().focus() == focusBefore,
                    "before: " + focusBefore + "\nafter: " + walk.now().focus());
    }
    if (!escaped) {
        // A second click on the icon puts it away.
        ASSERT_TRUE(d.clickTrayIcon());
        WALK_REQUIRE(walk, walk.waitFor("the tray panel closed", [](const Snapshot& s) {
            return !s.withName("ax.menubar.panel");
        }));
    }

    // The first block's edge: the app's clock moves to the block's end, and Home asks how to go
    // on; the person takes the rest it offers.
    ASSERT_TRUE(walk.app().advanceClock(25 * 60 + 5));
    std::optional<Widget> rest;
    WALK_REQUIRE(walk, walk.waitFor("the block's edge", [&](const Snapshot& s) {
        rest.reset();
        for (const auto& w : s.widgets()) {
            if (w.accessible().rfind("Rest ", 0) == 0 && !w.visible().empty()) rest = w;
        }
        const auto status = s.withName("ax.status");
        return rest && status && status->text().rfind("Waiting after block 1", 0) == 0;
    }));
    walk.check("focus-edge");
    d.click(rest->visible().cx(), rest->visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the rest", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text().rfind("Rest", 0) == 0;
    }));
    walk.check("focus-rest");
    walk.expect("focus-rest", "Skip rest offered", walk.now().hasText("Skip rest"),
                "readout: " + readout(walk.now()));
    // The rest runs out: the next edge asks again.
    ASSERT_TRUE(walk.app().advanceClock(5 * 60 + 5));
    WALK_REQUIRE(walk, walk.waitFor("the rest's edge", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text().rfind("Waiting after rest", 0) == 0;
    }));
    walk.check("focus-after-rest");

    // Quit asks first while a Focus runs; Cancel keeps the app, Quit ends it.
    d.key(XK_q, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("the quit confirmation", [](const Snapshot& s) {
        return s.hasText("Cancel") && s.hasText("Quit");
    }));
    walk.check("quit-confirmation", {});
    WALK_REQUIRE(walk, walk.clickText("Cancel"));
    WALK_REQUIRE(walk, walk.waitFor("the confirmation gone",
                                    [](const Snapshot& s) { return !s.hasText("Cancel"); }));
    walk.expect("quit-cancelled", "the app still runs", walk.app().alive());
    d.key(XK_q, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("the quit confirmation again", [](const Snapshot& s) {
        return s.hasText("Cancel") && s.hasText("Quit");
    }));
    WALK_REQUIRE(walk, walk.clickText("Quit"));
    walk.expect("quit", "the app ends on Quit", walk.app().waitForExit(60));
    walk.expect("quit", "a clean exit", walk.app().exitCode() == 0,
                "exit " + std::to_string(walk.app().exitCode()));

    // Started again, the Focus is still running.
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    WALK_REQUIRE(walk, walk.waitFor("the Focus resumed", running));
    walk.check("relaunch-resumed");
}

INSTANTIATE_TEST_SUITE_P(Walk, Focus, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
