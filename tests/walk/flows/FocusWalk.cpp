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
        walk.check("focus-chip", {chip(walk.now())->window});
    }

    // The tray panel, from a click on the tray icon.
    ASSERT_TRUE(d.clickTrayIcon()) << "no tray icon docked";
    if (walk.waitFor("the tray panel", [](const Snapshot& s) {
            return s.withName("ax.menubar.panel").has_value();
        })) {
        const auto panel = walk.now().withName("ax.menubar.panel");
        walk.check("focus-tray-panel", {panel->window});
        d.key(XK_Escape);
        walk.waitFor("the tray panel closed",
                     [](const Snapshot& s) { return !s.withName("ax.menubar.panel"); });
    }

    // Through the block to its edge and into the rest: five minutes at a time.
    const std::string first = readout(walk.now());
    std::string seen = first;
    int changes = 0;
    for (int i = 0; i < 40 && changes < 2; ++i) {
        ASSERT_TRUE(walk.app().advanceClock(5 * 60));
        walk.settle();
        const std::string now = readout(walk.now());
        const bool rest = now.find("est") != std::string::npos;
        if (rest && seen.find("est") == std::string::npos) {
            ++changes;
            walk.check("focus-rest");
        } else if (!rest && seen.find("est") != std::string::npos) {
            ++changes;
            walk.check("focus-next-block");
        }
        seen = now;
        if (chip(walk.now()))
            walk.check("focus-chip-" + std::to_string(i), {chip(walk.now())->window});
    }
    walk.expect("focus-edge", "a rest after the first block", changes >= 1, "readout: " + seen);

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
