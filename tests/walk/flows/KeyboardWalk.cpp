// The app by keyboard, and what the desktop would draw in its own colours: Home's keys right after
// onboarding's hand-over, Rules' scroll bar, Settings and the quit confirmation from the
// keyboard, the menu bar and the moon's tooltip in the app's look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class Keyboard : public ::testing::TestWithParam<Profile> {};

bool launcherOpen(const Snapshot& s) {
    return s.withName("ax.startFocus").has_value();
}

bool rulesOpen(const Snapshot& s) {
    return s.withName("ax.panel.rules").has_value();
}

// Whether a fill is drawn in the app's look for the profile: dark at night, light at noon.
bool wearsTheAppsLook(Profile profile, double fill) {
    return profile == Profile::night ? fill >= 0 && fill < 0.2 : fill > 0.6;
}

// The widget the keyboard is on.
std::optional<Widget> focused(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.json.value("focus", false)) return w;
    }
    return std::nullopt;
}

std::optional<Rect> windowOfClass(const Snapshot& s, const std::string& cls) {
    for (const auto& window : s.json()["windows"]) {
        if (window.value("class", "") == cls) return Rect::of(window["rect"]);
    }
    return std::nullopt;
}

// A person's first run, onboarding answered as quickly as a person can, then Home's keys at once:
// the keyboard focus comes with the hand-over, so Escape and the View menu's shortcut work
// without a click or a Tab first. Return on a focused control acts on it: a tile and the exact
// rules' section of the Always on step, Home's corners.
TEST_P(Keyboard, HomesKeysRightAfterOnboarding) {
    Walk walk("keyboard-handover", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.launcherSeen = false})) << walk.failure();
    auto& d = walk.desktop();

    ASSERT_TRUE(
        walk.waitFor("the first step", [](const Snapshot& s) { return s.hasText("Lumivex."); }));
    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the layers step",
                                    [](const Snapshot& s) { return s.hasText("Two layers."); }));
    WALK_REQUIRE(walk, walk.clickText("Continue"));
    WALK_REQUIRE(walk, walk.waitFor("the Always on step",
                                    [](const Snapshot& s) { return s.hasText("Always on."); }));

    // By keyboard: Return on a tile turns it on or off as Space does, and the step stays; Return
    // on "Add an exact app or site" opens the section.
    {
        std::optional<Widget> tile;
        d.key(XK_Tab);
        WALK_REQUIRE(walk, walk.waitFor("the first tile focused", [&](const Snapshot& s) {
            tile = focused(s);
            return tile && tile->accessible() != "" && s.hasText("Always on.");
        }));
        walk.check("handover-3-tile-focused");
        const std::string name = tile->accessible();
        const std::string before = tile->json.dump();
        d.key(XK_Return);
        const bool toggled = walk.comes(
            [&](const Snapshot& s) {
                const auto now = focused(s);
                return now && now->accessible() == name && now->json.dump() != before;
            },
            10);
        walk.expect("handover-3-tile-return", "Return on a tile turns it on or off", toggled,
                    "before: " + before + "\nnow: " + walk.now().texts());
        walk.expect("handover-3-tile-return", "Return on a tile keeps the step",
                    walk.now().hasText("Always on.") && !walk.now().hasText("Show me"),
                    walk.now().texts());
        walk.check("handover-3-tile-return");
        // Return again gives the tile back as it was.
        d.key(XK_Return);
        walk.expect("handover-3-tile-return-again", "Return again turns the tile back",
                    walk.comes(
                        [&](const Snapshot& s) {
                            const auto now = focused(s);
                            return now && now->json.dump() == before;
                        },
                        10),
                    walk.now().texts());
        for (int i = 0; i < 16; ++i) {
            const auto now = focused(walk.now());
            if (now && now->accessible().rfind("Add an exact app or site", 0) == 0) break;
            d.key(XK_Tab);
            walk.settle();
        }
        const auto disclosure = focused(walk.now());
        WALK_REQUIRE(
            walk, disclosure && disclosure->accessible().rfind("Add an exact app or site", 0) == 0);
        d.key(XK_KP_Enter);
        walk.settle();
        walk.expect("handover-3-disclosure-enter", "the step stays",
                    walk.now().hasText("Always on.") && !walk.now().hasText("Show me"),
                    walk.now().texts());
    }

    // Blanks alone are nothing to add: the exact site's Add stays off. The section Enter opened
    // shows the site field further down.
    walk.settle();
    const auto area = walk.now().withName("stepArea");
    const Rect scrollAt = area ? area->visible() : Rect{720, 450, 1, 1};
    for (int i = 0; i < 6 && !walk.now().withText("Site domain"); ++i) {
        d.scroll(scrollAt.cx(), scrollAt.cy(), 3);
        walk.settle();
    }
    std::optional<Widget> field;
    WALK_REQUIRE(
        walk, walk.waitFor("the site field, its section opened by Enter", [&](const Snapshot& s) {
            field = s.withText("Site domain");
            return field.has_value();
        }));
    walk.check("handover-3-scrolled");
    d.click(field->visible().cx(), field->visible().cy());
    WALK_REQUIRE(walk, walk.waitFor("the site field focused", [](const Snapshot& s) {
        return s.focus().rfind("QLineEdit", 0) == 0;
    }));
    d.type("   ");
    WALK_REQUIRE(walk, walk.waitFor("the blanks typed", [](const Snapshot& s) {
        for (const auto& w : s.widgets()) {
            if (w.cls() == "QLineEdit" && w.json.value("value", "") == "   ") return true;
        }
        return false;
    }));
    {
        std::optional<Widget> add;
        for (const auto& w : walk.now().widgets()) {
            if (w.text() == "Add" && w.rect().cy() > field->rect().y - 10 &&
                w.rect().cy() < field->rect().y + field->rect().h + 10)
                add = w;
        }
        walk.expect("handover-3-blanks", "Add is off with only blanks typed",
                    add && !add->enabled(), add ? add->json.dump() : "no Add beside the field");
    }

    WALK_REQUIRE(walk, walk.clickText("Try the notice"));
    WALK_REQUIRE(walk, walk.waitFor("the practice step",
                                    [](const Snapshot& s) { return s.hasText("Show me"); }));
    WALK_REQUIRE(walk, walk.clickText("Show me"));
    WALK_REQUIRE(walk, walk.waitFor("the practice notice", [](const Snapshot& s) {
        return s.hasText("Answer the notice");
    }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the practice answered", [](const Snapshot& s) {
        return s.hasText("Try it again") || s.hasText("What Lumivex can see.");
    }));
    if (!walk.now().hasText("What Lumivex can see.")) {
        WALK_REQUIRE(walk, walk.clickText("Continue"));
    }
    WALK_REQUIRE(walk, walk.waitFor("the permission step", [](const Snapshot& s) {
        return s.hasText("What Lumivex can see.");
    }));
    for (int i = 0; i < 4 && !walk.now().hasText("Done"); ++i) {
        WALK_REQUIRE(walk, walk.clickText("Continue"));
        walk.settle();
    }
    WALK_REQUIRE(walk, walk.clickText("Done"));
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    walk.expect("handover-home", "the keyboard focus is in the window's view",
                !walk.now().focus().empty() && walk.now().focus().rfind("QMainWindow", 0) != 0,
                "focus: " + walk.now().focus());

    // The moon clicked, Escape closes the launcher.
    const Rect moon = walk.now().withName("ax.moon")->visible();
    d.click(moon.cx(), moon.cy());
    WALK_REQUIRE(walk, walk.waitFor("the launcher", launcherOpen));
    d.move(2, 898);
    d.key(XK_Escape);
    walk.expect("handover-escape", "Escape closes the launcher",
                walk.comes([](const Snapshot& s) { return !launcherOpen(s); }, 10));

    // Ctrl+1 opens Rules; Escape closes it.
    d.key(XK_1, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Rules", rulesOpen));
    walk.check("handover-rules");
    d.key(XK_Escape);
    walk.expect("handover-rules-escape", "Escape closes Rules",
                walk.comes([](const Snapshot& s) { return !rulesOpen(s); }, 10));
    walk.check("handover-back");

    // Home's corners answer Return and the keypad's Enter as they answer Space: Review, the
    // gear's menu, Rules.
    const auto tabTo = [&](const std::string& name) {
        for (int i = 0; i < 12 && !focusOn(walk.now(), name); ++i) {
            d.key(XK_Tab);
            walk.settle();
        }
        return focusOn(walk.now(), name);
    };
    WALK_REQUIRE(walk, tabTo("ax.corner.review"));
    walk.check("home-review-focused");
    d.key(XK_Return);
    walk.expect("home-review-return", "Return on Review opens it",
                walk.comes([](const Snapshot& s) { return !s.withName("ax.moon"); }, 10),
                walk.now().texts());
    walk.check("home-review-return");
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("Review closed", [](const Snapshot& s) {
        return s.withName("ax.moon").has_value();
    }));
    WALK_REQUIRE(walk, tabTo("ax.corner.gear"));
    d.key(XK_KP_Enter);
    walk.expect("home-gear-enter", "Enter on the gear opens its menu",
                walk.comes([](const Snapshot& s) { return s.ofClass("QMenu").has_value(); }, 10),
                walk.now().texts());
    walk.check("home-gear-enter", {""});
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the gear's menu closed", [](const Snapshot& s) {
        return !s.ofClass("QMenu").has_value();
    }));
    WALK_REQUIRE(walk, tabTo("ax.corner.rules"));
    d.key(XK_Return);
    walk.expect("home-rules-return", "Return on Rules opens them", walk.comes(rulesOpen, 10),
                walk.now().texts());
    walk.check("home-rules-return");
    d.key(XK_Escape);
    walk.expect("home-rules-return", "Escape closes Rules",
                walk.comes([](const Snapshot& s) { return !rulesOpen(s); }, 10));
}

// Rules opens at the top of its form with its scroll bar's thumb at the top, and the thumb
// follows a scroll.
TEST_P(Keyboard, RulesScrollBarFollowsTheForm) {
    Walk walk("rules-scroll", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    d.key(XK_1, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Rules", rulesOpen));
    walk.check("rules-open");

    std::optional<Widget> bar;
    for (const auto& w : walk.now().widgets()) {
        if (w.cls() == "QScrollBar" && !w.visible().empty() && w.visible().h > 100) bar = w;
    }
    WALK_REQUIRE(walk, bar.has_value());
    // Where the thumb is drawn: the rows of the bar's middle column that stand out from the
    // card just left of the bar.
    const auto thumb = [&](const Picture& p) -> std::pair<int, int> {
        const Rect r = bar->visible();
        int top = -1, bottom = -1;
        for (int y = r.y; y < r.y + r.h; ++y) {
            if (std::abs(luminance(p, r.cx(), y) - luminance(p, r.x - 2, y)) > 0.03) {
                if (top < 0) top = y - r.y;
                bottom = y - r.y;
            }
        }
        return {top, bottom};
    };
    const auto [top, bottom] = thumb(walk.desktop().grab());
    const int height = bar->visible().h;
    walk.expect("rules-open", "the scroll bar's thumb is at the top", top >= 0 && top < height / 4,
                "thumb drawn from " + std::to_string(top) + " to " + std::to_string(bottom) +
                    " of " + std::to_string(height));

    // A scroll down moves the thumb down with the form.
    d.scroll(bar->visible().x - 200, bar->visible().cy(), 10);
    walk.settle();
    walk.app().repaint();
    walk.settle();
    const auto [top2, bottom2] = thumb(walk.desktop().grab());
    walk.expect("rules-scrolled", "the thumb follows the scroll", top2 > top,
                "thumb drawn from " + std::to_string(top2) + " to " + std::to_string(bottom2) +
                    ", before from " + std::to_string(top));
    walk.check("rules-scrolled");
    d.key(XK_Escape);
    WALK_REQUIRE(walk,
                 walk.waitFor("Rules closed", [](const Snapshot& s) { return !rulesOpen(s); }));
}

// Settings and the quit confirmation from the keyboard, the menu bar and the moon's tooltip: all
// in the app's look, with keys that answer as in any window.
TEST_P(Keyboard, SettingsQuitMenuBarAndTooltip) {
    Walk walk("keyboard-windows", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    // The moon's tooltip and the menu bar, drawn as the app is.
    {
        const Rect moon = walk.now().withName("ax.moon")->visible();
        d.move(moon.cx(), moon.cy());
        const bool tip = walk.comes(
            [](const Snapshot& s) { return windowOfClass(s, "QTipLabel").has_value(); }, 10);
        if (tip) {
            const Rect r = *windowOfClass(walk.now(), "QTipLabel");
            const Picture p = walk.desktop().grab();
            const double fill = fillOf(p, Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2});
            walk.expect("tooltip", "the tooltip wears the app's look",
                        wearsTheAppsLook(walk.profile(), fill),
                        "its fill's luminance is " + std::to_string(fill));
        }
        d.move(2, 898);
        walk.settle();
        std::optional<Widget> menuBar = walk.now().ofClass("QMenuBar");
        if (menuBar) {
            const Rect r = menuBar->visible();
            // Its empty right end: no menu title there.
            const double fill =
                fillOf(walk.desktop().grab(), Rect{r.x + r.w - 200, r.y + 2, 180, r.h - 4});
            walk.expect("menu-bar", "the menu bar wears the app's look",
                        wearsTheAppsLook(walk.profile(), fill),
                        "its fill's luminance is " + std::to_string(fill));
        }
    }

    // Settings closes on Escape and on Ctrl+W; no light line runs along its tab bar.
    d.key(XK_comma, {"ctrl"});
    WALK_REQUIRE(
        walk, walk.waitFor("Settings", [](const Snapshot& s) { return s.hasWindow("Settings"); }));
    walk.check("settings", {"Settings"});
    {
        std::optional<Widget> tabs;
        for (const auto& w : walk.now().widgets()) {
            if (w.window == "Settings" && w.cls() == "QTabBar") tabs = w;
        }
        const auto window = walk.now().windowRect("Settings");
        if (tabs && window) {
            const Picture p = walk.desktop().grab();
            const int from = tabs->rect().y + tabs->rect().h - 3;
            int lightest = 0;
            for (int y = from; y < from + 6; ++y) {
                int run = 0;
                for (int x = window->x + 4; x < window->x + window->w - 4; ++x) {
                    run = luminance(p, x, y) > 0.6 ? run + 1 : 0;
                    lightest = std::max(lightest, run);
                }
            }
            walk.expect("settings", "no light line along the tab bar", lightest < 40,
                        "a light run of " + std::to_string(lightest) + " px");
        }
    }
    d.key(XK_Escape);
    walk.expect("settings-escape", "Escape closes Settings",
                walk.comes([](const Snapshot& s) { return !s.hasWindow("Settings"); }, 10));
    d.key(XK_comma, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("Settings again",
                                    [](const Snapshot& s) { return s.hasWindow("Settings"); }));
    d.key(XK_w, {"ctrl"});
    walk.expect("settings-ctrl-w", "Ctrl+W closes Settings",
                walk.comes([](const Snapshot& s) { return !s.hasWindow("Settings"); }, 10));
    WALK_REQUIRE(walk, walk.raiseApp());

    // A Focus runs, so quitting asks.
    WALK_REQUIRE(walk, walk.startFocusByKeys());
    d.key(XK_q, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("the quit confirmation", [](const Snapshot& s) {
        return s.hasWindow("Quit Lumivex?");
    }));
    walk.check("quit-confirmation", {"Quit Lumivex?"});
    {
        const auto r = walk.now().windowRect("Quit Lumivex?");
        if (r) {
            const double fill =
                fillOf(walk.desktop().grab(), Rect{r->x + 4, r->y + r->h - 14, r->w / 3, 10});
            walk.expect("quit-confirmation", "drawn in the app's look",
                        wearsTheAppsLook(walk.profile(), fill),
                        "its fill's luminance is " + std::to_string(fill));
        }
        // A confirmed quit ends the Focus (the relaunch below finds none), as it says.
        walk.expect("quit-confirmation", "it says quitting ends the Focus",
                    walk.now().hasTextContaining("Quitting ends it."), walk.now().texts());
    }
    // Return answers the default button, Cancel: the app goes on.
    d.key(XK_Return);
    walk.expect("quit-return", "Return answers the confirmation",
                walk.comes([](const Snapshot& s) { return !s.hasWindow("Quit Lumivex?"); }, 10));
    walk.expect("quit-return", "the app still runs", walk.app().alive());

    // Quit chosen from the keyboard; after a relaunch the Focus has ended, as the confirmation
    // said.
    WALK_REQUIRE(walk, walk.raiseApp());
    d.key(XK_q, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("the quit confirmation again", [](const Snapshot& s) {
        return s.hasWindow("Quit Lumivex?");
    }));
    for (int i = 0; i < 4; ++i) {
        std::optional<Widget> focused;
        for (const auto& w : walk.now().widgets()) {
            if (w.json.value("focus", false)) focused = w;
        }
        if (focused && focused->text() == "Quit") break;
        d.key(XK_Tab);
        walk.settle();
    }
    d.key(XK_Return);
    walk.expect("quit-chosen", "the app ends", walk.app().waitForExit(30));
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    walk.expect("relaunch", "the Focus ended with the quit",
                !walk.now().withName("ax.home.endFocus").has_value(), walk.now().texts());
    walk.check("relaunched");
}

INSTANTIATE_TEST_SUITE_P(Walk, Keyboard, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
