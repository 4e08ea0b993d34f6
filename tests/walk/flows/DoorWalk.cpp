// The door by keyboard only: a store the person chose to stay away from comes to the front, and
// the door is answered with Return, Tab, Space held (keys repeat, as on any desktop), Escape and a
// typed reason, door after door as the friction rises.
#include <gtest/gtest.h>

#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class Door : public ::testing::TestWithParam<Profile> {};

// Settings with the store's program as an exact Always on app.
std::string storeGuarded() {
    const std::string rules =
        R"({"domainRules":[],"apps":[{"ruleID":"6F3C2A1E-0B7D-4C11-9E55-2D8A7B1C0F42",)"
        R"("bundleIdentifier":"steam","displayLabel":"Steam"}]})";
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    int value = 0, bits = -6;
    for (unsigned char c : rules) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            encoded.push_back(digits[(value >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6) encoded.push_back(digits[((value << 8) >> (bits + 8)) & 0x3F]);
    while (encoded.size() % 4) encoded.push_back('=');
    return R"({"beta.didOnboard": true, )"
           R"("ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"], )"
           R"("ambientRules.v1": {"$data": ")" +
           encoded + "\"}}";
}

std::optional<Widget> door(const Snapshot& s) {
    for (const auto& w : s.widgets()) {
        if (w.objectName() == "door.leave" || w.objectName() == "door.reason") return w;
    }
    return std::nullopt;
}

TEST_P(Door, AnsweredByKeyboardOnly) {
    Walk walk("door", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    // The store's program is known to the desktop by its entry.
    fs::create_directories(walk.home() / "data/applications");
    std::ofstream(walk.home() / "data/applications/steam.desktop")
        << "[Desktop Entry]\nType=Application\nName=Steam\nExec=steam\nStartupWMClass=steam\n";
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = storeGuarded()})) << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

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
                     "the first door", [](const Snapshot& s) { return door(s).has_value(); }, 180));
    const std::string doorWindow = door(walk.now())->window;
    walk.check("door-1", {doorWindow});
    const std::string before = walk.now().focus();
    d.key(XK_Tab);
    walk.settle();
    walk.expect("door-1-tab", "Tab moves the keyboard focus", walk.now().focus() != before,
                "focus stayed on " + before);
    d.key(XK_Tab, {"shift"});
    walk.settle();
    d.key(XK_Return);
    ASSERT_TRUE(
        walk.waitFor("the door gone after Return", [](const Snapshot& s) { return !door(s); }));
    walk.check("door-1-left");
    walk.expect("door-1-left", "a leave in the event log",
                walk.app().events().find("leave") != std::string::npos, walk.app().events());

    // The next doors: Escape leaves too; then Continue with whatever friction the door asks.
    bool held = false;
    bool typed = false;
    bool escaped = false;
    for (int round = 2; round <= 5 && !(held && typed); ++round) {
        const std::string step = "door-" + std::to_string(round);
        bringStore();
        if (!walk.waitFor(
                "door " + std::to_string(round),
                [](const Snapshot& s) { return door(s).has_value(); }, 120))
            break;
        walk.check(step, {door(walk.now())->window});
        if (!escaped) {
            d.key(XK_Escape);
            WALK_REQUIRE(walk, walk.waitFor("the door gone after Escape",
                                            [](const Snapshot& s) { return !door(s); }));
            escaped = true;
            walk.check(step + "-escaped");
            continue;
        }
        const Snapshot shown = walk.now();
        if (shown.withName("door.hold")) {
            // Tab to the hold button, then Space held down until the door lets go.
            for (int i = 0; i < 4 && walk.now().focus().find("door.hold") == std::string::npos;
                 ++i) {
                d.key(XK_Tab);
                walk.settle();
            }
            walk.expect(step, "the hold button takes the focus from Tab",
                        walk.now().focus().find("door.hold") != std::string::npos,
                        "focus: " + walk.now().focus());
            d.press(XK_space);
            const bool continued = walk.waitFor(
                "the hold to complete with the key held",
                [](const Snapshot& s) { return !s.withName("door.hold"); }, 8);
            d.release(XK_space);
            walk.expect(step + "-hold", "holding Space continues", continued);
            held = true;
            if (!continued) {
                d.key(XK_Escape);
                walk.waitFor("the door gone", [](const Snapshot& s) { return !door(s); });
                continue;
            }
        } else if (shown.withName("door.continue")) {
            for (int i = 0; i < 4 && walk.now().focus().find("door.continue") == std::string::npos;
                 ++i) {
                d.key(XK_Tab);
                walk.settle();
            }
            d.key(XK_space);
        }
        walk.settle();
        if (walk.now().withName("door.reason")) {
            walk.check(step + "-reason", {door(walk.now())->window});
            // Return with nothing typed is refused and says why.
            d.key(XK_Return);
            walk.waitFor(
                "the refusal",
                [](const Snapshot& s) { return s.withName("door.validation").has_value(); }, 20);
            walk.check(step + "-reason-refused", {door(walk.now())->window});
            d.type("back to the report");
            d.key(XK_Return);
            typed = true;
        }
        WALK_REQUIRE(walk, walk.waitFor("the door gone after continuing",
                                        [](const Snapshot& s) { return !door(s); }));
        walk.check(step + "-continued");
        // The grant runs out: ten minutes later the door comes back at once.
        ASSERT_TRUE(walk.app().advanceClock(11 * 60));
    }
    walk.expect("door", "a held Space was tried", held);
    walk.expect("door", "a typed reason was asked", typed);
    d.virtualDisplay().endWindow(store);
}

INSTANTIATE_TEST_SUITE_P(Walk, Door, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
