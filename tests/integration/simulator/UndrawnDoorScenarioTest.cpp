// A door the person cannot see, played through the simulator in virtual time: it never keeps
// another guarded target from its own door, it is drawn again when its window comes back, and a
// hold that puts its window away leaves no door waiting.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {
namespace {

struct Played {
    std::vector<std::string> lines;
    bool contains(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The virtual second of the first line holding `text`; -1 when none does.
    double firstAt(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return std::stod(line.substr(1, 7));
        }
        return -1;
    }
    std::string all() const {
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

std::unique_ptr<Simulation> make(const std::string& json, Played& played) {
    auto scenario = Scenario::parse(json);
    EXPECT_TRUE(scenario.ok()) << (scenario.ok() ? "" : scenario.error().message);
    if (!scenario.ok()) return nullptr;
    return std::make_unique<Simulation>(
        std::move(*scenario), [&played](const std::string& line) { played.lines.push_back(line); },
        Simulation::Detail::everything);
}

std::string scenarioFile(const std::string& name) {
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR) + "/tools/simulator/scenarios/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scenario file with no scripted answers: Chromium on a store at 4 s, the editor at 40 s,
// Firefox on Instagram at 44 s, every minute. Each switch to the other guarded site ends the door
// left behind (as an unanswered door ends) and raises the site's own, at once.
TEST(UndrawnDoorScenarioTest, InstagramGetsItsDoorWhileTheStoresDoorWaitsUnseen) {
    const std::string json = scenarioFile("undrawn-door.json");
    ASSERT_FALSE(json.empty()) << "tools/simulator/scenarios/undrawn-door.json";
    Played played;
    auto sim = make(json, played);
    ASSERT_TRUE(sim);
    sim->run();

    const double shopping = played.firstAt("door     choosing: Shopping");
    const double social = played.firstAt("door     choosing: Social Media");
    ASSERT_GE(shopping, 4) << played.all();
    EXPECT_LT(shopping, 12) << played.all();
    ASSERT_GE(social, 44) << played.all();
    EXPECT_LT(social, 50) << "Instagram waits for its door:\n" << played.all();
    EXPECT_FALSE(played.contains("no door for Social Media")) << played.all();
    EXPECT_FALSE(played.contains("no door for Shopping")) << played.all();
    // The store's door ended on its own, with the discharge's event, when Instagram's rose.
    EXPECT_TRUE(played.contains("doorResolved  scope=shopping")) << played.all();
    // A minute on, the store is back: its door again, at once.
    EXPECT_GE(played.firstAt("door     \"Back again?\""), 64) << played.all();
}

// The editor for a while, then the store again while its door is still open: the door may be
// drawn over it again, as the overlay asks between reads.
TEST(UndrawnDoorScenarioTest, BackOnTheFirstTargetItsOpenDoorIsDrawnAgain) {
    Played played;
    auto sim = make(R"({
      "duration": 60,
      "focus": {"categories": ["Shopping"]},
      "access": {"accessibility": true, "screenRecording": true},
      "classifier": {"native": false, "rules": [{"contains": "Cart", "label": "Shopping", "conf": 0.9}]},
      "apps": [
        {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
         "window": {"title": "notes.md", "text": "Meeting notes and the plan for the week ahead"}},
        {"pid": 602, "bundle": "chromium", "name": "Chromium",
         "window": {"title": "Cart", "url": "https://shop.example/cart", "text": "Your Cart holds three items"}}
      ],
      "timeline": [
        {"at": 0, "front": 601, "startFocus": {"work": 25}},
        {"at": 4, "front": 602},
        {"at": 14, "front": 601},
        {"at": 30, "front": 602}
      ]
    })",
                    played);
    ASSERT_TRUE(sim);
    sim->begin();
    sim->runUntil(12);
    ASSERT_TRUE(played.contains("door     choosing: Shopping")) << played.all();
    sim->runUntil(28);
    const auto& ladder = sim->engine().ladder();
    EXPECT_FALSE(ladder.mayPresentDoor(false)) << "the editor is in front";
    EXPECT_TRUE(sim->engine().published().interventionPhase.get().isChoosing());
    bool drawable = false;
    for (double t = 30; t < 40 && !drawable; t += 0.25) {
        sim->runUntil(t);
        drawable = ladder.mayPresentDoor(false);
    }
    EXPECT_TRUE(drawable) << played.all();
    EXPECT_FALSE(played.contains("doorResolved")) << played.all();
}

// A game (its desktop entry declares Game) left at its door is hidden and held; back on it during
// the hold, the hold hides it again and its door stays, drawn, until answered: Instagram then has
// its door at once.
TEST(UndrawnDoorScenarioTest, AHeldGameHiddenAgainLeavesNoDoorWaiting) {
    Played played;
    auto sim = make(R"({
      "duration": 60,
      "focus": {"categories": ["Games & Gaming", "Social Media"]},
      "access": {"accessibility": true, "screenRecording": true},
      "classifier": {"native": false, "rules": [
        {"contains": "Instagram", "label": "Social Media", "conf": 0.9}]},
      "apps": [
        {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
         "window": {"title": "notes.md", "text": "Meeting notes and the plan for the week ahead"}},
        {"pid": 701, "bundle": "supertuxkart", "name": "SuperTuxKart", "category": "public.app-category.racing-games",
         "window": {"title": "SuperTuxKart", "text": "Grand Prix  Time Trial  Online"}},
        {"pid": 603, "bundle": "firefox-esr", "name": "Firefox",
         "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/", "text": "Instagram explore"}}
      ],
      "timeline": [
        {"at": 0, "front": 601, "startFocus": {"work": 25}},
        {"at": 4, "front": 701},
        {"at": 12, "door": "leave"},
        {"at": 20, "front": 701},
        {"at": 26, "door": "leave"},
        {"at": 30, "front": 603}
      ]
    })",
                    played);
    ASSERT_TRUE(sim);
    sim->run();
    EXPECT_TRUE(played.contains("door     choosing: Games & Gaming")) << played.all();
    EXPECT_TRUE(played.contains("holdReclosed")) << played.all();
    EXPECT_FALSE(played.contains("door ended")) << played.all();
    const double social = played.firstAt("door     choosing: Social Media");
    EXPECT_GE(social, 30) << played.all();
    EXPECT_LT(social, 36) << played.all();
    EXPECT_FALSE(played.contains("no door for Social Media")) << played.all();
}

}  // namespace
}  // namespace lumivex::sim
