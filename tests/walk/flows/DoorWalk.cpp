// The door by keyboard only: a store the person chose to stay away from comes to the front, and
// the door is answered with Return, Tab, Space held (keys repeat, as on any desktop), Escape and a
// typed reason, door after door as the friction rises.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class Door : public ::testing::TestWithParam<Profile> {};

// Inside a lambda that answers whether the walk goes on.
#define WALK_REQUIRE_FALSE_RETURN(walk, condition) \
    do {                                           \
        if (!(condition)) return false;            \
    } while (0)

TEST_P(Door, AnsweredByKeyboardOnly) {
    Walk walk("door", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    // The store's program is known to the desktop by its entry.
    addSteamEntry(walk.home());
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    // A Focus runs: the store's category is one it interrupts, and its Continue can be ended
    // from Home.
    WALK_REQUIRE(walk, walk.startFocusByKeys());

    auto store = d.virtualDisplay().showWindow(
        "steam", "Steam - Store - Featured & Recommended",
        "STORE  Featured & Recommended\nSpecial Offers: Top Sellers in Action RPG games\n"
        "Add to Cart   Buy Now   Play Game\n"
        "Multiplayer shooter, open world adventure, co-op survival\n"
        "Wishlist  Achievements  Steam Deck Verified",
        {"--size", "1000x600", "--font", "22"});
    ASSERT_NE(store.id, 0u);
    const auto bringStore = [&] { d.virtualDisplay().activate(store.id); };
    bringStore();

    // The first door: Tab walks its controls, Return on Leave leaves.
    WALK_REQUIRE(walk,
                 walk.waitFor(
                     "the first door", [](const Snapshot& s) { return door(s).has_value(); }, 120));
    walk.check("door-1", {door(walk.now())->windowKey()});
    const std::string before = walk.now().focus();
    d.key(XK_Tab);
    walk.settle();
    walk.expect("door-1-tab", "Tab moves the keyboard focus", walk.now().focus() != before,
                "focus stayed on " + before);
    d.key(XK_Tab, {"shift"});
    WALK_REQUIRE(walk, walk.waitFor("Leave focused again",
                                    [](const Snapshot& s) { return focusOn(s, "door.leave"); }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Return",
                                    [](const Snapshot& s) { return !door(s); }));
    walk.check("door-1-left");
    walk.expect("door-1-left", "a leave in the event log",
                walk.app().events().find("\"leftTarget\"") != std::string::npos,
                walk.app().events());

    // Each Continue of the day asks more: a click, then Space held (keys repeat, as on any
    // desktop), then a typed reason. After each, Home's "End Continue" ends the grant, and the
    // store brought back raises the door again at once.
    const auto raise = [&](const std::string& step) {
        bringStore();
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
        WALK_REQUIRE_FALSE_RETURN(walk, walk.waitFor("Home's End Continue", [](const Snapshot& s) {
            return s.hasText("End Continue");
        }));
        // The person turns from the store to Lumivex and ends the Continue there.
        WALK_REQUIRE_FALSE_RETURN(walk, walk.raiseApp());
        walk.settle();
        // Home's motions run to their last frame even when a door covered Home meanwhile.
        walk.expect(step + "-granted", "nothing of Home stopped part of the way",
                    !walk.now().fading(), walk.now().texts());
        walk.check(step + "-granted");
        WALK_REQUIRE_FALSE_RETURN(walk, walk.clickText("End Continue"));
        WALK_REQUIRE_FALSE_RETURN(walk, walk.waitFor("the grant ended", [](const Snapshot& s) {
            return !s.hasText("End Continue");
        }));
        walk.check(step + "-ended");
        return true;
    };

    // A leave holds the store's category for a quarter of an hour: back within it, the store is
    // put away again without a door. The person comes back later (the app's clock moves on).
    WALK_REQUIRE(walk, walk.waitFor("the hold on Home", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text().rfind("Holding ", 0) == 0;
    }));
    ASSERT_TRUE(walk.app().advanceClock(16 * 60));
    WALK_REQUIRE(walk, walk.waitFor("the hold over", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text().rfind("Holding ", 0) != 0;
    }));

    // The second door: Continue, a click.
    WALK_REQUIRE(walk, raise("door-2"));
    WALK_REQUIRE(walk, walk.now().withName("door.continue").has_value());
    walk.expect("door-2", "Continue takes the focus from Tab", tabTo("door.continue"),
                "focus: " + walk.now().focus());
    d.key(XK_space);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Continue",
                                    [](const Snapshot& s) { return !door(s); }));
    WALK_REQUIRE(walk, endContinue("door-2"));

    // The third: Space held until the door lets go (the button asks for a second).
    WALK_REQUIRE(walk, raise("door-3"));
    WALK_REQUIRE(walk, walk.now().withName("door.hold").has_value());
    // By keyboard too: the hint says to hold Space, and Tab reaches the held Continue.
    walk.expect("door-3", "the hint names Space for the held Continue",
                walk.now().hasTextContaining("Hold Space"), walk.now().texts());
    walk.expect("door-3", "the held Continue takes the focus from Tab", tabTo("door.hold"),
                "focus: " + walk.now().focus());
    walk.check("door-3-hold-focused", {door(walk.now())->windowKey()});
    walk.expect("door-3", "the wrong call takes the focus from Tab", tabTo("door.wrongCall"),
                "focus: " + walk.now().focus());
    walk.check("door-3-wrong-call-focused", {door(walk.now())->windowKey()});
    WALK_REQUIRE(walk, tabTo("door.hold"));
    // Space held anywhere on a hold card holds the button; its key repeats while it is down.
    d.press(XK_space);
    const bool continued = walk.waitFor(
        "the hold to complete with the key held", [](const Snapshot& s) { return !door(s); }, 20);
    d.release(XK_space);
    walk.expect("door-3-hold", "holding Space continues", continued);
    WALK_REQUIRE(walk, continued);
    WALK_REQUIRE(walk, endContinue("door-3"));

    // The fourth: a typed reason. Return with nothing typed is refused and says why.
    WALK_REQUIRE(walk, raise("door-4"));
    if (!walk.now().withName("door.reason")) {
        WALK_REQUIRE(walk, tabTo("door.continue"));
        d.key(XK_space);
    }
    WALK_REQUIRE(walk, walk.waitFor("the reason field", [](const Snapshot& s) {
        return s.withName("door.reason").has_value() && focusOn(s, "door.reason");
    }));
    walk.check("door-4-reason", {walk.now().withName("door.reason")->windowKey()});
    {
        // The strip's title stands centred over its centred field.
        const Rect field = walk.now().withName("door.reason")->visible();
        std::optional<Rect> title;
        for (const auto& w : walk.now().widgets()) {
            if (w.text().find("then back to what?") != std::string::npos &&
                w.json.contains("textRect"))
                title = Rect::of(w.json["textRect"]);
        }
        walk.expect("door-4-reason", "the title centred over the field",
                    title && std::abs(title->cx() - field.cx()) <= 4,
                    title ? "title centre " + std::to_string(title->cx()) + ", field centre " +
                                std::to_string(field.cx())
                          : "no title");
    }
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the refusal", [](const Snapshot& s) {
        return s.withName("door.validation").has_value();
    }));
    walk.check("door-4-reason-refused", {walk.now().withName("door.reason")->windowKey()});
    d.type("back to the report");
    WALK_REQUIRE(walk, walk.waitFor("the reason typed", [](const Snapshot& s) {
        const auto field = s.withName("door.reason");
        return field && field->json.value("value", "") == "back to the report";
    }));
    d.key(XK_Return);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after the reason",
                                    [](const Snapshot& s) { return !door(s); }));
    walk.expect("door-4", "the Continue in the event log",
                walk.app().events().find("\"continuedIntentionally\"") != std::string::npos,
                walk.app().events());
    WALK_REQUIRE(walk, endContinue("door-4"));

    // Back to the same store: the door again, and Escape leaves.
    WALK_REQUIRE(walk, raise("door-5"));
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Escape",
                                    [](const Snapshot& s) { return !door(s); }));
    walk.check("door-5-escaped");
    d.virtualDisplay().endWindow(store);
}

INSTANTIATE_TEST_SUITE_P(Walk, Door, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
