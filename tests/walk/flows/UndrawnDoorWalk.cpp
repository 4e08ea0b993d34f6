// Windows switched while a door is up: the door left behind waits unseen (Home and the tray say
// so), another guarded window gets its own door at once, and the first program's door comes back
// when it is in front again.
#include <gtest/gtest.h>

#include <fstream>

#include "Walk.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/keysym.h>

#include "VirtualDisplay.h"

namespace lumivex::testing::walk {
namespace {

class UndrawnDoor : public ::testing::TestWithParam<Profile> {};

// Two programs the person flagged in Always on: a game store and a video game launcher.
std::string twoAppsGuarded() {
    const std::string rules =
        R"({"domainRules":[],"apps":[)"
        R"({"ruleID":"6F3C2A1E-0B7D-4C11-9E55-2D8A7B1C0F42","bundleIdentifier":"steam",)"
        R"("displayLabel":"Steam"},)"
        R"({"ruleID":"1B2C3D4E-5F60-4718-8293-A4B5C6D7E8F9","bundleIdentifier":"lutris",)"
        R"("displayLabel":"Lutris"}]})";
    return R"({"beta.didOnboard": true, "nurture.launcherOpened.v1": true, )"
           R"("ambientCategories.v1": ["Adult", "Gambling"], )"
           R"("ambientRules.v1": {"$data": ")" +
           base64(rules) + "\"}}";
}

TEST_P(UndrawnDoor, SwitchingWindowsWhileADoorIsUp) {
    Walk walk("undrawn", GetParam());
    ASSERT_TRUE(walk.ready()) << walk.failure();
    addSteamEntry(walk.home());
    std::ofstream(walk.home() / "data/applications/lutris.desktop")
        << "[Desktop Entry]\nType=Application\nName=Lutris\nExec=lutris\nStartupWMClass=lutris\n";
    ASSERT_TRUE(walk.launch({.onboarded = true, .settingsJson = twoAppsGuarded()}))
        << walk.failure();
    auto& d = walk.desktop();
    WALK_REQUIRE(walk, walk.waitForHomeAtRest());

    auto& vd = d.virtualDisplay();
    auto notes = vd.showWindow("gedit", "notes.txt - gedit",
                               "Meeting notes\nThe plan for the week ahead\nCall the bank",
                               {"--size", "900x600", "--font", "20"});
    auto steam = vd.showWindow("steam", "Steam - Store", "STORE  Featured & Recommended",
                               {"--size", "1000x600", "--font", "22"});
    auto lutris = vd.showWindow("lutris", "Lutris", "Library  Games  Runners",
                                {"--size", "1000x600", "--font", "22"});
    ASSERT_NE(notes.id, 0u);
    ASSERT_NE(steam.id, 0u);
    ASSERT_NE(lutris.id, 0u);

    // The first program: its door.
    vd.activate(steam.id);
    WALK_REQUIRE(walk,
                 walk.waitFor(
                     "Steam's door", [](const Snapshot& s) { return doorSays(s, "Steam"); }, 120));
    walk.check("undrawn-steam-door", {door(walk.now())->windowKey()});

    // Away to the notes while the door is up: the door lets the notes be, and waits.
    vd.activate(notes.id);
    WALK_REQUIRE(walk, walk.waitFor("the door put away with Steam behind",
                                    [](const Snapshot& s) { return !door(s); }));
    WALK_REQUIRE(walk, walk.raiseApp());
    WALK_REQUIRE(walk, walk.waitFor("Home saying the door waits", [](const Snapshot& s) {
        const auto status = s.withName("ax.status");
        return status && status->text() == "The door for Steam waits for your answer.";
    }));
    walk.check("undrawn-home-status");
    ASSERT_TRUE(d.clickTrayIcon()) << "no tray icon docked";
    WALK_REQUIRE(walk, walk.waitFor("the tray panel with the open choice", [](const Snapshot& s) {
        return s.withName("ax.menubar.panel").has_value() && s.hasText("Choice open") &&
               s.hasText("Dismiss this notice");
    }));
    walk.check("undrawn-tray-panel", {walk.now().withName("ax.menubar.panel")->windowKey()});
    d.key(XK_Escape);
    walk.comes([](const Snapshot& s) { return !s.withName("ax.menubar.panel"); }, 10);

    // Steam in front again: the door that waited is drawn over it once more.
    vd.activate(steam.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "Steam's waiting door drawn again",
                           [](const Snapshot& s) {
                               return doorSays(s, "Steam") && s.hasText("You flagged this.");
                           },
                           60));
    walk.check("undrawn-steam-redrawn", {door(walk.now())->windowKey()});
    walk.expect("undrawn-steam-redrawn", "the same door, not a new one",
                walk.app().events().find("\"doorResolved\"") == std::string::npos,
                walk.app().events());

    // The other program while Steam's door waits unseen: its own door, at once.
    vd.activate(lutris.id);
    WALK_REQUIRE(walk,
                 walk.waitFor(
                     "Lutris's door", [](const Snapshot& s) { return doorSays(s, "Lutris"); }, 60));
    walk.check("undrawn-lutris-door", {door(walk.now())->windowKey()});
    walk.expect("undrawn-lutris-door", "Steam's door ended as an unanswered door ends",
                walk.app().events().find("\"doorResolved\"") != std::string::npos,
                walk.app().events());

    // Back to Steam: a door for it again, over its window.
    vd.activate(steam.id);
    WALK_REQUIRE(walk, walk.waitFor(
                           "Steam's door again",
                           [](const Snapshot& s) { return doorSays(s, "Back again?"); }, 60));
    walk.check("undrawn-steam-again", {door(walk.now())->windowKey()});
    d.key(XK_Escape);
    WALK_REQUIRE(walk, walk.waitFor("the door gone after Escape",
                                    [](const Snapshot& s) { return !door(s); }));
    vd.endWindow(lutris);
    vd.endWindow(steam);
    vd.endWindow(notes);
}

INSTANTIATE_TEST_SUITE_P(Walk, UndrawnDoor, ::testing::Values(Profile::noon, Profile::night),
                         ProfileName());

}  // namespace
}  // namespace lumivex::testing::walk
