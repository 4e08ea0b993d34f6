// The window and the keys do what the person chose: Home's moon as drawn follows the window to
// its minimum, to 1900 × 1040 and maximised, and a click on it opens the launcher there; the quit
// box says what happens to a running Focus with a typed task, and a relaunch does it. At the
// door, Return does what the focused control does (Continue, the wrong call), and a Space held
// past the door's end, on the held Continue or the plain one, reaches neither Home nor the window
// behind.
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

// The store's window, which tells every key it gets.
VirtualDisplay::Window showKeyedStore(Desktop& d) {
    return d.virtualDisplay().showWindow(
        "steam", "Steam - Store - Featured & Recommended",
        "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
        "Add to Cart   Buy Now   Play Game\nMultiplayer shooter, open world adventure",
        {"--size", "1000x600", "--font", "22", "--keys"});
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
    while (!VirtualDisplay::nextLine(store, 0).empty()) {
    }
    d.press(XK_space);
    const bool continued = walk.waitFor(
        "the hold to complete with the key held", [](const Snapshot& s) { return !door(s); }, 20);
    // Held three seconds more: the door's farewell is over long before.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    walk.check("keys-door-2-space-still-held");
    d.release(XK_space);
    walk.expect("keys-door-2", "holding Space continues", continued);
    WALK_REQUIRE(walk, continued);
    walk.settle();
    walk.check("keys-door-2-space-released");
    std::string reached;
    for (std::string line = VirtualDisplay::nextLine(store, 1); !line.empty();
         line = VirtualDisplay::nextLine(store, 0.2)) {
        reached += line + "\n";
    }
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
    while (!VirtualDisplay::nextLine(store, 0).empty()) {
    }
    d.press(XK_space);
    const bool continued = walk.waitFor(
        "the door gone with Space down", [](const Snapshot& s) { return !door(s); }, 20);
    // Held three seconds more: the door's farewell is over long before.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    walk.check("space-still-held");
    d.release(XK_space);
    walk.expect("space", "Space on Continue continues", continued);
    WALK_REQUIRE(walk, continued);
    walk.settle();
    std::string reached;
    for (std::string line = VirtualDisplay::nextLine(store, 1); !line.empty();
         line = VirtualDisplay::nextLine(store, 0.2)) {
        reached += line + "\n";
    }
    walk.expect("space", "no Space reached the store behind the door", reached.empty(), reached);
    walk.expect("space", "one Continue for one held Space",
                occurrences(walk.app().events(), "\"kind\":\"continuedIntentionally\"") == 1,
                walk.app().events());
    d.virtualDisplay().endWindow(store);
}

INSTANTIATE_TEST_SUITE_P(Walk, WindowAndKeys, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
