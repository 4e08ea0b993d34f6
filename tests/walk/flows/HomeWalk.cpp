// Home as a person uses it: the moon hovered and clicked, the launcher opened and closed, Rules
// opened and closed from the keyboard with the pointer resting on the moon, and each corner.
#include <gtest/gtest.h>

#include "VirtualDisplay.h"
#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class Home : public ::testing::TestWithParam<Profile> {};

bool launcherOpen(const Snapshot& s) {
    return s.withName("ax.startFocus").has_value();
}

bool rulesOpen(const Snapshot& s) {
    return s.withName("ax.panel.rules").has_value();
}

TEST_P(Home, MoonLauncherRulesAndCorners) {
    Walk walk("home", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    // Review shows its range picker once there is a history.
    seedHistory(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .launcherSeen = false})) << walk.failure();
    auto& d = walk.desktop();

    WALK_REQUIRE(walk, walk.waitFor("Home", [](const Snapshot& s) {
        return s.withName("ax.home") && s.withName("ax.moon");
    }));
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    walk.check("home-idle");
    const Rect moon = walk.now().withName("ax.moon")->visible();

    // The pointer on the moon.
    d.move(moon.cx(), moon.cy());
    walk.settle();
    walk.check("home-moon-hovered");

    // A click opens the launcher; Escape closes it.
    d.click(moon.cx(), moon.cy());
    WALK_REQUIRE(walk, walk.waitFor("the launcher", launcherOpen));
    walk.check("home-launcher");
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the launcher closed", [](const Snapshot& s) {
        return !launcherOpen(s) && s.withName("ax.moon");
    }));
    walk.check("home-launcher-closed");

    // Rules from the View menu's shortcut with the pointer resting on the moon, then Escape.
    const Rect moonNow = walk.now().withName("ax.moon")->visible();
    d.move(moonNow.cx(), moonNow.cy());
    walk.settle();
    d.key(XK_1, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Rules", rulesOpen));
    walk.check("home-rules");
    d.move(moonNow.cx(), moonNow.cy());
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("Rules closed", [](const Snapshot& s) {
        return !rulesOpen(s) && s.withName("ax.moon");
    }));
    walk.check("home-rules-closed-over-moon");

    // Each corner: Rules, Review, and the gear's menu.
    WALK_REQUIRE(walk, walk.clickName("ax.corner.rules"));
    WALK_REQUIRE(walk, walk.waitFor("Rules from its corner", rulesOpen));
    walk.check("home-corner-rules");
    d.key(XK_Escape);
    WALK_REQUIRE(walk,
                 walk.waitFor("Rules closed", [](const Snapshot& s) { return !rulesOpen(s); }));

    WALK_REQUIRE(walk, walk.clickName("ax.corner.review"));
    WALK_REQUIRE(walk, walk.waitFor("Review from its corner", [](const Snapshot& s) {
        return s.withName("ax.reviewRange").has_value();
    }));
    walk.check("home-corner-review");
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("Review closed", [](const Snapshot& s) {
        return !s.withName("ax.reviewRange") && s.withName("ax.moon");
    }));
    walk.check("home-review-closed");

    WALK_REQUIRE(walk, walk.clickName("ax.corner.gear"));
    WALK_REQUIRE(walk, walk.waitFor("the gear's menu", [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.cls() == "QMenu") return true;
        }
        return false;
    }));
    walk.check("home-gear-menu", {""});
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the gear's menu closed", [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.cls() == "QMenu") return false;
        }
        return true;
    }));
    walk.check("home-back");
}

// The launcher's Focus list as drawn: each row and "Edit modes" whole, none squeezed or cut.
std::string squeezedModes(const Snapshot& s) {
    std::string out;
    int rows = 0;
    for (const auto& w : s.widgets()) {
        // A mode's row: a button named by its mode's id, read as "<name> Focus".
        const bool row = w.cls() == "QAbstractButton" && !w.objectName().starts_with("ax.") &&
                         (w.text() + w.accessible()).ends_with(" Focus");
        const bool edit = w.objectName() == "ax.launcher.editModes";
        if (!row && !edit) continue;
        rows += row;
        const Rect r = w.rect();
        const Rect v = w.visible();
        if (r.h < 16 || v.h < r.h)
            out += w.objectName() + " " + std::to_string(v.w) + "x" + std::to_string(v.h) + " of " +
                   std::to_string(r.h) + " high; ";
    }
    if (rows == 0) out += "no Focus rows; ";
    return out;
}

// The X display goes away under the app and comes back: the app starts again in place, and the
// launcher's first opening on the display that came back shows its Focus list whole.
TEST_P(Home, TheLauncherOpensWholeAfterTheDisplayReturns) {
    Walk walk("home-display-return", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::string at = "home-display-return-" + std::to_string(round);
        WALK_REQUIRE(walk, d.displayGoesAndComesBack([&] {
            return occurrences(walk.app().output(), "waiting for the display") == round;
        }));
        // A server that takes its time to die may be found by the app starting again, which
        // then shows its window on it and starts once more: only a window shown after the app
        // waited for the display counts.
        const bool shownAgain = VirtualDisplay::waitUntil(
            [&] {
                const std::string out = walk.app().output();
                const auto waited = out.rfind("waiting for the display");
                return waited != std::string::npos &&
                       out.find("lumivex: window shown", waited) != std::string::npos;
            },
            120);
        walk.expect(at, "the window comes back with the display", shownAgain, walk.app().output());
        WALK_REQUIRE(walk, shownAgain && walk.raiseApp());
        WALK_REQUIRE(walk, walk.waitForHomeAtRest());
        const Rect moon = walk.now().withName("ax.moon")->visible();
        d.click(moon.cx(), moon.cy());
        WALK_REQUIRE(walk, walk.waitFor("the launcher", launcherOpen));
        walk.check(at + "-launcher");
        const std::string squeezed = squeezedModes(walk.now());
        walk.expect(at + "-launcher", "its first opening shows the Focus list whole",
                    squeezed.empty(), squeezed);
        d.key(XK_Escape);
        WALK_REQUIRE(walk, walk.waitFor("the launcher closed", [](const Snapshot& s) {
            return !launcherOpen(s) && s.withName("ax.moon");
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, Home, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
