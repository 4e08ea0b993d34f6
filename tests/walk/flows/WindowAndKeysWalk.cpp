// The window and the keys do what the person chose: Home's moon as drawn follows the window to
// its minimum, to 1900 × 1040 and maximised, and a click on it opens the launcher there; the quit
// box says what happens to a running Focus with a typed task, and a relaunch does it. At the
// door, Return does what the focused control does (Continue, the wrong call), and a Space held
// past the door's end, on the held Continue, the plain one or Leave, reaches neither Home nor the
// window behind. A door drawn over an open menu of the app closes it and keeps its keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "VirtualDisplay.h"
#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class WindowAndKeys : public ::testing::TestWithParam<Profile> {};

std::optional<Widget> mainWindow(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.cls() == "QMainWindow") return w;
    }
    return std::nullopt;
}

// Where Home's sky draws its moon (the test build's dump says where the sky lays it out).
std::optional<Rect> drawnMoon(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.json.contains("moon") && w.windowActive) return Rect::of(w.json["moon"]);
    }
    return std::nullopt;
}

bool launcherOpen(const Snapshot& s) {
    return s.withName("ax.startFocus").has_value();
}

// The moon's button lies on the moon as drawn, inside the window.
bool moonFollows(const Snapshot& s, std::string* why = nullptr) {
    const auto window = mainWindow(s);
    const auto button = s.withName("ax.moon");
    const auto drawn = drawnMoon(s);
    if (!window || !button || !drawn) {
        if (why) *why = "no window, moon button or drawn moon";
        return false;
    }
    const Rect b = button->rect();
    const bool on = std::abs(b.cx() - drawn->cx()) <= 3 && std::abs(b.cy() - drawn->cy()) <= 3 &&
                    std::abs(b.w - drawn->w) <= 3;
    const Rect w = window->rect();
    const bool inside = w.contains(drawn->cx(), drawn->cy());
    if (why) {
        *why = "button " + std::to_string(b.x) + "," + std::to_string(b.y) + " " +
               std::to_string(b.w) + "; drawn " + std::to_string(drawn->x) + "," +
               std::to_string(drawn->y) + " " + std::to_string(drawn->w) + "; window " +
               std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.w) + "x" +
               std::to_string(w.h);
    }
    return on && inside;
}

// Asks the window manager to maximise the window or give it its size back, as the title bar's
// button does.
void maximise(Display* x, unsigned long window, bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // from an application, as a pager or the title bar asks
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(x, False);
}

// Asks the window manager for a size, as a drag of the window's corner ends at; it keeps the
// window's own minimum.
void resize(Display* x, unsigned long window, int width, int height) {
    XMoveResizeWindow(x, window, 4, 4, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(x, False);
}

TEST_P(WindowAndKeys, HomeFollowsItsWindowAndTheQuitSaysWhatHappens) {
    Walk walk("window-home", GetParam(), "1920x1080x24");
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    walk.check("home-first-size");
    const auto window = mainWindow(walk.now());
    ASSERT_TRUE(window);
    const auto id = static_cast<unsigned long>(window->windowId);

    struct Size {
        const char* step;
        std::function<void()> ask;
        std::function<bool(const Rect&)> reached;
    };
    const Size sizes[] = {
        {"minimum", [&] { resize(d.x(), id, 200, 200); },
         [](const Rect& r) { return r.w <= 800 && r.h <= 640; }},
        {"1900x1040", [&] { resize(d.x(), id, 1900, 1040); },
         [](const Rect& r) { return r.w == 1900 && r.h == 1040; }},
        {"maximised", [&] { maximise(d.x(), id, true); },
         [](const Rect& r) { return r.w >= 1910 && r.h >= 1000; }},
        {"restored-minimum",
         [&] {
             maximise(d.x(), id, false);
             resize(d.x(), id, 200, 200);
         },
         [](const Rect& r) { return r.w <= 800 && r.h <= 640; }},
        {"enlarged-again", [&] { resize(d.x(), id, 1900, 1040); },
         [](const Rect& r) { return r.w == 1900 && r.h == 1040; }},
    };
    for (const auto& size : sizes) {
        const std::string step = std::string("home-") + size.step;
        // The pointer out of the way: a hovered moon lifts toward the launcher as it is drawn.
        d.move(1, 1);
        size.ask();
        WALK_REQUIRE(walk, walk.waitFor(step, [&](const Snapshot& s) {
            const auto w = mainWindow(s);
            return w && size.reached(w->rect()) && s.withName("ax.moon");
        }));
        std::string why;
        walk.expect(step, "the moon's button lies on the moon as drawn",
                    walk.comes([&](const Snapshot& s) { return moonFollows(s, &why); }, 10), why);
        walk.check(step);

        // A click on the moon as drawn opens the launcher, beside the open moon and in the window.
        const auto drawn = drawnMoon(walk.now());
        ASSERT_TRUE(drawn);
        d.click(drawn->cx(), drawn->cy());
        const bool opened = walk.comes(launcherOpen, 20);
        walk.expect(step, "a click on the drawn moon opens the launcher", opened,
                    walk.now().texts());
        if (!opened) continue;
        walk.settle();
        walk.check(step + "-launcher");
        {
            const auto start = walk.now().withName("ax.startFocus")->rect();
            const auto open = drawnMoon(walk.now());
            const Rect w = mainWindow(walk.now())->rect();
            walk.expect(step + "-launcher", "the launcher beside the open moon, in the window",
                        open && start.x >= open->x + open->w && start.x + start.w <= w.x + w.w &&
                            start.y + start.h <= w.y + w.h,
                        walk.now().texts());
        }
        d.key(XK_Escape);
        WALK_REQUIRE(walk, walk.waitFor(step + " launcher closed", [](const Snapshot& s) {
            return !launcherOpen(s) && s.withName("ax.moon");
        }));
    }

    // A Focus with a typed task, then Quit: the box says it comes back, and it does.
    WALK_REQUIRE(walk, walk.clickName("ax.moon"));
    WALK_REQUIRE(walk, walk.waitFor("the launcher for a Focus", launcherOpen));
    WALK_REQUIRE(walk, walk.clickName("ax.task"));
    WALK_REQUIRE(walk, walk.waitFor("the task field focused", [](const Snapshot& s) {
        return s.focus().find("#ax.task") != std::string::npos;
    }));
    d.type("write the report");
    WALK_REQUIRE(walk, walk.waitFor("the task typed", [](const Snapshot& s) {
        const auto task = s.withName("ax.task");
        return task && task->json.value("value", "") == "write the report";
    }));
    WALK_REQUIRE(walk, walk.clickName("ax.startFocus"));
    WALK_REQUIRE(walk, walk.waitFor("the Focus running", [](const Snapshot& s) {
        return s.withName("ax.home.endFocus").has_value();
    }));
    walk.check("focus-typed-running");
    d.key(XK_q, {"ctrl"});
    WALK_REQUIRE(walk, walk.waitFor("the quit confirmation", [](const Snapshot& s) {
        return s.hasWindow("Quit Lumivex?");
    }));
    walk.check("quit-typed-focus", {"Quit Lumivex?"});
    walk.expect("quit-typed-focus", "it says the Focus comes back",
                walk.now().hasTextContaining("A Focus is running. It comes back on when Lumivex "
                                             "opens again, until its time is up."),
                walk.now().texts());
    walk.expect("quit-typed-focus", "it does not say quitting ends it",
                !walk.now().hasTextContaining("Quitting ends it."), walk.now().texts());
    walk.expect("quit-typed-focus", "the Always on sentence stays",
                walk.now().hasTextContaining("Always on stops when Lumivex quits."),
                walk.now().texts());
    WALK_REQUIRE(walk, walk.clickText("Quit"));
    walk.expect("quit-typed-focus", "the app ends on Quit", walk.app().waitForExit(60));

    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    WALK_REQUIRE(walk, walk.waitFor("the Focus back on", [](const Snapshot& s) {
        return s.withName("ax.home.endFocus").has_value();
    }));
    walk.settle();
    walk.check("relaunch-typed-focus");
    walk.expect("relaunch-typed-focus", "Home says the Focus came back",
                walk.now().hasTextContaining("Your Focus came back on when Lumivex started again."),
                walk.now().texts());
    const std::string events = walk.app().events();
    const auto quit = events.find("quitConfirmed");
    const auto reused = events.find("reusedCommitment");
    walk.expect("relaunch-typed-focus", "the quit, then the Focus started again from its task",
                quit != std::string::npos && reused != std::string::npos && reused > quit, events);
}

// Drops what the store's window has told so far.
void forgetWhatItTold(const VirtualDisplay::Window& store) {
    while (!VirtualDisplay::nextLine(store, 0).empty()) {
    }
}

// What the store's window tells from now until it has been quiet for a moment, a line each.
std::string whatItTells(const VirtualDisplay::Window& store) {
    std::string told;
    for (std::string line = VirtualDisplay::nextLine(store, 1); !line.empty();
         line = VirtualDisplay::nextLine(store, 0.2)) {
        told += line + "\n";
    }
    return told;
}

// The store's window, which tells every key it gets.
// With `behind`, the store is mapped without the keyboard: it comes to the front (and gets its
// door) only when the walk activates it.
VirtualDisplay::Window showKeyedStore(Desktop& d, bool behind = false) {
    std::vector<std::string> options{"--size", "1000x600", "--font", "22", "--keys"};
    if (behind) options.emplace_back("--behind");
    return d.virtualDisplay().showWindow(
        "steam", "Steam - Store - Featured & Recommended",
        "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
        "Add to Cart   Buy Now   Play Game\nMultiplayer shooter, open world adventure",
        options);
}

// Holds Space on the door as a person does: until the door has gone (a second's hold answers it)
// and three seconds more. The stage keeps a key that answered for ten seconds at most, so the key
// is let go within nine of its press however slowly a loaded machine runs the walk's looks; the
// look while it is still down is kept. Whether the door went is waited for (in vain after 20 s).
struct HeldSpace {
    bool doorGone = false;
    Snapshot whileHeld;
};
HeldSpace holdSpaceOnTheDoor(Walk& walk) {
    using Clock = std::chrono::steady_clock;
    auto& d = walk.desktop();
    const auto pressed = Clock::now();
    const auto doorGone = [&] {
        const auto s = walk.app().snapshot();
        return s && !door(*s);
    };
    d.press(XK_space);
    HeldSpace held;
    held.doorGone = VirtualDisplay::waitUntil(doorGone, 8.5);
    std::this_thread::sleep_until(
        std::min(Clock::now() + std::chrono::seconds(3), pressed + std::chrono::seconds(9)));
    if (const auto s = walk.app().snapshot()) held.whileHeld = *s;
    d.release(XK_space);
    if (!held.doorGone) held.doorGone = VirtualDisplay::waitUntil(doorGone, 12);
    return held;
}

// The words of the door's row of keys.
std::string keyHint(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.accessible().find("Esc \xE2\x80\x94") != std::string::npos) return w.accessible();
    }
    return {};
}

TEST_P(WindowAndKeys, TheDoorsKeysDoWhatTheFocusedControlDoes) {
    Walk walk("window-door-keys", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    auto store = showKeyedStore(d);
    ASSERT_NE(store.id, 0u);
    const auto raise = [&](const std::string& step) {
        d.virtualDisplay().activate(store.id);
        const bool shown = walk.waitFor(
            step, [](const Snapshot& s) { return door(s).has_value(); }, 120);
        if (shown) walk.check(step, {door(walk.now())->windowKey()});
        return shown;
    };
    const auto tabTo = [&](const std::string& name) {
        for (int i = 0; i < 6 && !focusOn(walk.now(), name); ++i) {
            d.key(XK_Tab);
            walk.settle();
        }
        return focusOn(walk.now(), name);
    };
    const auto endContinue = [&](const std::string& step) {
        if (!walk.waitFor("Home's End Continue",
                          [](const Snapshot& s) { return s.hasText("End Continue"); }))
            return false;
        if (!walk.raiseApp()) return false;
        walk.settle();
        walk.check(step + "-granted");
        if (!walk.clickText("End Continue")) return false;
        return walk.waitFor("the grant ended",
                            [](const Snapshot& s) { return !s.hasText("End Continue"); });
    };

    // The first door: Return with the keyboard on Continue does what a click does.
    WALK_REQUIRE(walk, raise("keys-door-1"));
    walk.expect("keys-door-1", "the hint says Return leaves where the door opens",
                keyHint(walk.now()).rfind("Return or Esc", 0) == 0, keyHint(walk.now()));
    walk.expect("keys-door-1", "Continue takes the focus from Tab", tabTo("door.continue"),
                "focus: " + walk.now().focus());
    walk.check("keys-door-1-continue-focused", {door(walk.now())->windowKey()});
    walk.expect("keys-door-1", "the hint says what Return does on Continue",
                keyHint(walk.now()).rfind("Return \xE2\x80\x94 continue for", 0) == 0,
                keyHint(walk.now()));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Return on Continue",
                                    [](const Snapshot& s) { return !door(s); }));
    walk.expect("keys-door-1", "a Continue, not a leave",
                walk.app().events().find("\"continuedIntentionally\"") != std::string::npos &&
                    walk.app().events().find("\"leftTarget\"") == std::string::npos,
                walk.app().events());
    WALK_REQUIRE(walk, endContinue("keys-door-1"));

    // The second door asks for Space held. Held on past the door's end, its repeats reach
    // neither the store behind nor Home.
    WALK_REQUIRE(walk, raise("keys-door-2"));
    WALK_REQUIRE(walk, walk.now().withName("door.hold").has_value());
    forgetWhatItTold(store);
    // Held three seconds past the door's end: its farewell is over long before.
    const auto held = holdSpaceOnTheDoor(walk);
    walk.expect("keys-door-2", "holding Space continues", held.doorGone);
    WALK_REQUIRE(walk, held.doorGone);
    walk.expect("keys-door-2", "no held Space opened anything at Home",
                !launcherOpen(held.whileHeld), held.whileHeld.texts());
    walk.settle();
    walk.check("keys-door-2-space-released");
    const std::string reached = whatItTells(store);
    walk.expect("keys-door-2", "no Space reached the store behind the door", reached.empty(),
                reached);
    walk.expect("keys-door-2", "no Space opened anything at Home", !launcherOpen(walk.now()),
                walk.now().texts());
    walk.expect("keys-door-2", "one Continue for one held Space",
                occurrences(walk.app().events(), "\"kind\":\"continuedIntentionally\"") == 2,
                walk.app().events());
    WALK_REQUIRE(walk, endContinue("keys-door-2"));

    // The third: Tab to the wrong call; Return reports it and leaves nothing.
    WALK_REQUIRE(walk, raise("keys-door-3"));
    walk.expect("keys-door-3", "the wrong call takes the focus from Tab", tabTo("door.wrongCall"),
                "focus: " + walk.now().focus());
    walk.check("keys-door-3-wrong-call-focused", {door(walk.now())->windowKey()});
    walk.expect("keys-door-3", "the hint says Return reports the wrong call",
                keyHint(walk.now()).rfind("Return \xE2\x80\x94 this rule is wrong", 0) == 0,
                keyHint(walk.now()));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Return on the wrong call",
                                    [](const Snapshot& s) { return !door(s); }));
    walk.check("keys-door-3-reported");
    walk.expect("keys-door-3", "the wrong call in the history, and no leave",
                walk.app().events().find("\"wrongCallReported\"") != std::string::npos &&
                    walk.app().events().find("\"leftTarget\"") == std::string::npos,
                walk.app().events());
    walk.expect("keys-door-3", "the store is still open", store.id != 0 && walk.app().alive());
    d.virtualDisplay().endWindow(store);
}

// Space held on the plain Continue: it answers, and none of its repeats reaches the window behind
// once the door has gone.
TEST_P(WindowAndKeys, ASpaceHeldOnThePlainContinueStaysWithTheDoor) {
    Walk walk("window-door-space", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    auto store = showKeyedStore(d);
    ASSERT_NE(store.id, 0u);
    d.virtualDisplay().activate(store.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    WALK_REQUIRE(walk, walk.now().withName("door.continue").has_value());
    for (int i = 0; i < 6 && !focusOn(walk.now(), "door.continue"); ++i) {
        d.key(XK_Tab);
        walk.settle();
    }
    WALK_REQUIRE(walk, focusOn(walk.now(), "door.continue"));
    walk.check("space-continue-focused", {door(walk.now())->windowKey()});
    forgetWhatItTold(store);
    // Held three seconds past the door's end: its farewell is over long before.
    const auto held = holdSpaceOnTheDoor(walk);
    walk.expect("space", "Space on Continue continues", held.doorGone);
    WALK_REQUIRE(walk, held.doorGone);
    walk.expect("space", "no held Space opened anything at Home", !launcherOpen(held.whileHeld),
                held.whileHeld.texts());
    walk.settle();
    walk.check("space-released");
    const std::string reached = whatItTells(store);
    walk.expect("space", "no Space reached the store behind the door", reached.empty(), reached);
    walk.expect("space", "one Continue for one held Space",
                occurrences(walk.app().events(), "\"kind\":\"continuedIntentionally\"") == 1,
                walk.app().events());
    d.virtualDisplay().endWindow(store);
}

// Space held on Leave: it leaves once, and none of its repeats reaches the window the door was
// over, neither after the door has gone nor before that window is put away, until it is released.
TEST_P(WindowAndKeys, ASpaceHeldOnLeaveStaysWithTheStage) {
    Walk walk("window-door-space-leave", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    auto store = showKeyedStore(d);
    ASSERT_NE(store.id, 0u);
    d.virtualDisplay().activate(store.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    for (int i = 0; i < 6 && !focusOn(walk.now(), "door.leave"); ++i) {
        d.key(XK_Tab);
        walk.settle();
    }
    WALK_REQUIRE(walk, focusOn(walk.now(), "door.leave"));
    walk.check("space-leave-focused", {door(walk.now())->windowKey()});
    forgetWhatItTold(store);
    // Held three seconds past the door's end: past its farewell and the store's hiding.
    const auto held = holdSpaceOnTheDoor(walk);
    walk.expect("space-leave", "Space on Leave leaves", held.doorGone);
    WALK_REQUIRE(walk, held.doorGone);
    walk.expect("space-leave", "no held Space opened anything at Home",
                !launcherOpen(held.whileHeld), held.whileHeld.texts());
    walk.settle();
    walk.check("space-leave-released");
    const std::string reached = whatItTells(store);
    walk.expect("space-leave", "no Space reached the store behind the door", reached.empty(),
                reached);
    walk.expect("space-leave", "one leave for one held Space",
                occurrences(walk.app().events(), "\"kind\":\"leftTarget\"") == 1,
                walk.app().events());
    walk.expect("space-leave", "no Space opened anything at Home", !launcherOpen(walk.now()),
                walk.now().texts());
    d.virtualDisplay().endWindow(store);
}

// A door drawn while a menu of the app is open (Home's gear menu, opened with Return): the menu
// closes as the door comes, and the door's keys all work at once: Tab goes round its card and
// Escape leaves.
TEST_P(WindowAndKeys, ADoorOverAnOpenMenuClosesItAndTakesItsKeys) {
    Walk walk("window-door-menu", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    // Mapped behind Home: a store taking the keyboard as it maps would get its door before the
    // walk reaches the gear.
    auto store = showKeyedStore(d, true);
    ASSERT_NE(store.id, 0u);
    WALK_REQUIRE(walk, walk.raiseApp());
    walk.settle();
    walk.expect("menu-before", "no door before the store is brought to the front",
                !door(walk.now()).has_value(), walk.now().texts());
    for (int i = 0; i < 12 && !focusOn(walk.now(), "ax.corner.gear"); ++i) {
        d.key(XK_Tab);
        walk.settle();
    }
    WALK_REQUIRE(walk, focusOn(walk.now(), "ax.corner.gear"));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the gear's menu by Return", [](const Snapshot& s) {
        return s.ofClass("QMenu").has_value();
    }));
    walk.check("menu-open", {""});
    // The store comes to the front under the open menu, and its door is drawn.
    d.virtualDisplay().activate(store.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    walk.expect("menu-door", "the menu closed as the door came",
                walk.comes([](const Snapshot& s) { return !s.ofClass("QMenu"); }, 5),
                walk.now().texts());
    walk.check("menu-door", {door(walk.now())->windowKey()});
    forgetWhatItTold(store);
    const std::string before = walk.now().focus();
    d.key(XK_Tab);
    walk.expect("menu-door-tab", "Tab moves the keyboard round the door",
                walk.comes(
                    [&](const Snapshot& s) {
                        return s.focus() != before && s.focus().find("#door.") != std::string::npos;
                    },
                    10),
                "focus: " + before + " then " + walk.now().focus());
    d.key(XK_Escape);
    walk.expect("menu-door-escape", "Escape leaves",
                walk.comes([](const Snapshot& s) { return !door(s); }, 20), walk.now().texts());
    walk.expect("menu-door-escape", "a leave in the history",
                walk.app().events().find("\"leftTarget\"") != std::string::npos,
                walk.app().events());
    const std::string reached = whatItTells(store);
    walk.expect("menu-door", "no key reached the store behind the door", reached.empty(), reached);
    walk.check("menu-door-left");
    d.virtualDisplay().endWindow(store);
}

INSTANTIATE_TEST_SUITE_P(Walk, WindowAndKeys, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
