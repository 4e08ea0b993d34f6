// The X server ends under a running Focus and starts again. The app's start for the display is
// no quit: the person finds the Focus they started without a task, and the window at the size
// and place they gave it, as they left them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VirtualDisplay.h"
#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace lumivex::testing::walk {
namespace {

class DisplayReturn : public ::testing::TestWithParam<Profile> {};

bool running(const Snapshot& s) {
    return s.withName("ax.home.endFocus").has_value();
}

std::optional<Widget> mainWindow(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.cls() == "QMainWindow") return w;
    }
    return std::nullopt;
}

std::string text(const Snapshot& s, const char* name) {
    const auto w = s.withName(name);
    return w ? w->text() : std::string();
}

std::string describe(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

// Asks the window manager to maximise the window, as the title bar's button does.
void maximise(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(x, False);
}

// The app's settings file as it stands.
Json settings(const fs::path& home) {
    std::ifstream in(home / "config/lumivex/lumivex.json");
    std::stringstream content;
    content << in.rdbuf();
    return Json::parse(content.str(), nullptr, false);
}

TEST_P(DisplayReturn, AFocusWithoutATaskAndTheWindowComeBackAsTheyWere) {
    Walk walk("display-return-focus", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    ASSERT_TRUE(walk.launch({.onboarded = true})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    // The person gives the window a size and place of their own.
    const auto first = mainWindow(walk.now());
    ASSERT_TRUE(first);
    XMoveResizeWindow(d.x(), static_cast<Window>(first->windowId), 90, 50, 1240, 800);
    XSync(d.x(), False);
    WALK_REQUIRE(walk, walk.waitFor("the window at its new size", [](const Snapshot& s) {
        const auto w = mainWindow(s);
        return w && w->rect().w == 1240 && w->rect().h == 800;
    }));
    const Rect before = mainWindow(walk.now())->rect();

    // A Focus without a typed task, from its key.
    WALK_REQUIRE(walk, walk.startFocusByKeys());
    walk.settle();
    walk.check("display-return-focus-before");
    const std::string endsBefore = text(walk.now(), "ax.readout.ends");
    const int startsBefore = occurrences(walk.app().events(), "workGuardStarted");

    WALK_REQUIRE(walk, d.displayGoesAndComesBack([&] {
        return occurrences(walk.app().output(), "waiting for the display") == 1;
    }));
    const bool shownAgain = VirtualDisplay::waitUntil(
        [&] {
            const std::string out = walk.app().output();
            const auto waited = out.rfind("waiting for the display");
            return waited != std::string::npos &&
                   out.find("lumivex: window shown", waited) != std::string::npos;
        },
        120);
    walk.expect("display-return-focus-after", "the window comes back with the display", shownAgain,
                walk.app().output());
    WALK_REQUIRE(walk, shownAgain);
    WALK_REQUIRE(walk, walk.waitFor("the Focus still running", running));
    walk.settle();
    walk.check("display-return-focus-after");

    const std::string events = walk.app().events();
    walk.expect("display-return-focus-after", "the Focus did not end",
                events.find("\"workGuardEnded\"") == std::string::npos, events);
    walk.expect("display-return-focus-after", "nor started again",
                occurrences(events, "workGuardStarted") == startsBefore, events);
    walk.expect("display-return-focus-after", "its planned end is the same",
                text(walk.now(), "ax.readout.ends") == endsBefore,
                endsBefore + " | " + text(walk.now(), "ax.readout.ends"));
    walk.expect("display-return-focus-after", "the stored flag says a Focus runs",
                settings(walk.home()).value("beta.guardWasRunning", false),
                settings(walk.home()).dump());
    const auto after = mainWindow(walk.now());
    walk.expect("display-return-focus-after", "the window keeps its size and place",
                after && after->rect().w == before.w && after->rect().h == before.h &&
                    after->rect().x == before.x && after->rect().y == before.y,
                describe(before) + " then " + (after ? describe(after->rect()) : "none"));
    walk.expect("display-return-focus-after", "nothing was refused",
                walk.app().output().find("was refused") == std::string::npos, walk.app().output());

    // Maximised, it comes back maximised.
    const auto window = mainWindow(walk.now());
    ASSERT_TRUE(window);
    maximise(d.x(), static_cast<Window>(window->windowId));
    const auto filling = [](const Snapshot& s) {
        const auto w = mainWindow(s);
        return w && w->rect().w >= 1400 && w->rect().h >= 800;
    };
    WALK_REQUIRE(walk, walk.waitFor("the window maximised", filling));
    WALK_REQUIRE(walk, d.displayGoesAndComesBack([&] {
        return occurrences(walk.app().output(), "waiting for the display") == 2;
    }));
    WALK_REQUIRE(walk,
                 VirtualDisplay::waitUntil(
                     [&] { return occurrences(walk.app().output(), "window shown") == 3; }, 120));
    const bool maximised = walk.comes(filling, 60);
    walk.expect("display-return-maximised", "the window comes back maximised", maximised,
                mainWindow(walk.now()) ? describe(mainWindow(walk.now())->rect()) : "none");
    walk.check("display-return-maximised");
}

std::string status(const Snapshot& s) {
    return text(s, "ax.status");
}

// The display goes and comes back under each kind of Focus in turn, one app all along: with a
// typed task, paused, in a rest, with a door standing over a guarded window, with a hold after
// Leave. Each comes back as it stood. The store's program is an exact Always on app, and a
// Focus runs too.
class EveryFocus : public ::testing::TestWithParam<Profile> {};

TEST_P(EveryFocus, ComesBackAsItStood) {
    Walk walk("display-return-every", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());
    int returns = 0;
    // The display goes and comes back; the app's window is on it again.
    const auto displayReturns = [&] {
        ++returns;
        if (!d.displayGoesAndComesBack([&] {
                return occurrences(walk.app().output(), "waiting for the display") == returns;
            }))
            return false;
        // Shown is not yet active: the keys that follow go to the app once the window manager
        // has given it the keyboard, as a person's would after a click on it.
        return VirtualDisplay::waitUntil(
                   [&] {
                       const std::string out = walk.app().output();
                       const auto waited = out.rfind("waiting for the display");
                       return waited != std::string::npos &&
                              out.find("lumivex: window shown", waited) != std::string::npos;
                   },
                   120) &&
               walk.raiseApp();
    };
    const auto showStore = [&] {
        auto store = d.virtualDisplay().showWindow(
            "steam", "Steam - Store - Featured & Recommended",
            "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
            "Add to Cart   Buy Now   Play Game\nWishlist  Achievements  Steam Deck Verified",
            {"--size", "1000x600", "--font", "22"});
        if (store.id != 0) d.virtualDisplay().activate(store.id);
        return store.id != 0;
    };

    // With a typed task: the launcher's readout names it and its end.
    const auto readout = [&] {
        if (!walk.clickName("ax.moon") || !walk.waitFor("the readout", [](const Snapshot& s) {
                return s.withName("ax.readout.ends").has_value();
            }))
            return std::string("no readout");
        const std::string out =
            text(walk.now(), "ax.readout.head") + " | " + text(walk.now(), "ax.readout.ends");
        d.key(XK_Escape);
        walk.waitFor("the launcher closed", [](const Snapshot& s) {
            return !s.withName("ax.readout.ends") && s.withName("ax.moon");
        });
        return out;
    };
    WALK_REQUIRE(walk, walk.clickName("ax.moon"));
    WALK_REQUIRE(walk, walk.clickName("ax.task"));
    d.type("Write the river report");
    WALK_REQUIRE(walk, walk.clickName("ax.startFocus"));
    WALK_REQUIRE(walk, walk.waitFor("the Focus with its task", running));
    walk.settle();
    walk.check("every-task-before");
    const std::string taskBefore = readout();
    WALK_REQUIRE(walk, displayReturns());
    WALK_REQUIRE(walk, walk.waitFor("the Focus with its task again", running));
    walk.settle();
    walk.check("every-task-after");
    const std::string taskAfter = readout();
    walk.expect("every-task-after", "the task and its end as they were",
                taskAfter == taskBefore &&
                    settings(walk.home()).value("beta.commitment.current", Json()).is_object(),
                taskBefore + "\n" + taskAfter + "\n" + settings(walk.home()).dump());
    std::string before;

    // Paused.
    d.key(XK_p, {"ctrl", "shift"});
    WALK_REQUIRE(walk, walk.waitFor("the pause", [](const Snapshot& s) {
        return status(s).rfind("Focus paused", 0) == 0;
    }));
    before = status(walk.now());
    walk.check("every-paused-before");
    WALK_REQUIRE(walk, displayReturns());
    walk.expect("every-paused-after", "still paused, until the same time",
                walk.comes([&](const Snapshot& s) { return status(s) == before; }, 60),
                before + " | " + status(walk.now()));
    walk.check("every-paused-after");

    // In a rest: a new Focus without a task, its rest taken early. (The Focus is ended by
    // Home's button: the carry, not the menu's key, is what this walk is about.)
    WALK_REQUIRE(walk, walk.clickName("ax.home.endFocus"));
    WALK_REQUIRE(walk, walk.waitFor("the Focus ended", [](const Snapshot& s) {
        return !running(s) && s.withName("ax.moon");
    }));
    WALK_REQUIRE(walk, walk.startFocusByKeys());
    WALK_REQUIRE(walk, walk.clickName("ax.moon"));
    WALK_REQUIRE(walk, walk.clickText("Rest now"));
    const auto resting = [](const Snapshot& s) {
        return status(s).rfind("Rest", 0) == 0 || text(s, "ax.readout.head") == "Rest";
    };
    WALK_REQUIRE(walk, walk.waitFor("the rest", resting));
    d.key(XK_Escape);
    before = status(walk.now());
    walk.check("every-rest-before");
    WALK_REQUIRE(walk, displayReturns());
    walk.expect("every-rest-after", "still in the rest", walk.comes(resting, 60),
                before + " | " + status(walk.now()));
    walk.check("every-rest-after");
    WALK_REQUIRE(walk, walk.clickName("ax.home.endFocus"));
    WALK_REQUIRE(walk, walk.waitFor("the rest's Focus ended", [](const Snapshot& s) {
        return !running(s) && s.withName("ax.moon");
    }));
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    // A door standing over the store when the display goes: the store, opened again on the
    // display that came back, has its door again.
    WALK_REQUIRE(walk, showStore());
    WALK_REQUIRE(walk, walk.waitFor(
                           "the door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    walk.check("every-door-before", {door(walk.now())->windowKey()});
    WALK_REQUIRE(walk, displayReturns());
    WALK_REQUIRE(walk, walk.waitFor("the Focus after the door", running));
    WALK_REQUIRE(walk, showStore());
    const bool doorAgain = walk.comes([](const Snapshot& s) { return door(s).has_value(); }, 60);
    walk.expect("every-door-after", "the door stands again over the store", doorAgain,
                walk.now().texts());
    WALK_REQUIRE(walk, doorAgain);
    walk.check("every-door-after", {door(walk.now())->windowKey()});

    // Leave: a hold on the store, which goes on across the display's return.
    WALK_REQUIRE(walk, walk.clickName("door.leave"));
    WALK_REQUIRE(walk, walk.waitFor("the hold on Home", [](const Snapshot& s) {
        return status(s).rfind("Holding ", 0) == 0 && !door(s);
    }));
    walk.check("every-hold-before");
    WALK_REQUIRE(walk, displayReturns());
    walk.expect(
        "every-hold-after", "still holding",
        walk.comes(
            [](const Snapshot& s) { return status(s).rfind("Holding ", 0) == 0 && running(s); },
            60),
        status(walk.now()));
    walk.check("every-hold-after");
    const std::string events = walk.app().events();
    walk.expect("every-hold-after", "no hold and no Focus ended with the display",
                events.find("\"holdEnded\"") == std::string::npos &&
                    occurrences(events, "\"workGuardEnded\"") == 2,
                events);
}

INSTANTIATE_TEST_SUITE_P(Walk, EveryFocus, ::testing::Values(Profile::noon), ProfileName());

INSTANTIATE_TEST_SUITE_P(Walk, DisplayReturn, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
