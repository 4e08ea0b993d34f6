// Returns to a held page on the scenario desktop, played in virtual time: the page opened again
// soon after Leave closed its tab is met by the hold, another site's page with its title is not
// closed, and the hold's door after the re-close is drawn with its answers and stays until it is
// answered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {
namespace {

struct Played {
    std::vector<std::string> lines;
    // The virtual second of the first line holding `text` at or after `from`; -1 when none does.
    double firstAt(const std::string& text, double from = 0) const {
        for (const auto& line : lines) {
            if (line.find(text) == std::string::npos) continue;
            const double at = std::stod(line.substr(1, 7));
            if (at >= from) return at;
        }
        return -1;
    }
    bool contains(const std::string& text) const { return firstAt(text) >= 0; }
    std::string all() const {
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

// Instagram in Firefox (on the bus), its door answered with Leave at 12 s: the close-tab key
// closes the tab and the new-tab page is in front. `timeline` goes on from there; a page opened
// again there comes with its text, as a loaded page does.
std::unique_ptr<Simulation> instagramLeft(const std::string& timeline, double duration,
                                          Played& played) {
    auto scenario = Scenario::parse(R"({
      "duration": )" + std::to_string(duration) +
                                    R"(,
      "focus": {"categories": ["Social Media"]},
      "access": {"accessibility": true, "screenRecording": true},
      "classifier": {"native": false, "rules": [
        {"contains": "Instagram", "label": "Social Media", "conf": 0.9}]},
      "apps": [
        {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
         "window": {"title": "notes.md", "text": "Meeting notes and the plan for the week ahead"}},
        {"pid": 603, "bundle": "firefox-esr", "name": "Firefox",
         "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/",
                    "text": "Instagram explore photos and reels"}}
      ],
      "timeline": [
        {"at": 0, "front": 601, "startFocus": {"work": 25}},
        {"at": 4, "front": 603},
        {"at": 12, "door": "leave"})" +
                                    timeline + R"(]
    })");
    EXPECT_TRUE(scenario.ok()) << (scenario.ok() ? "" : scenario.error().message);
    if (!scenario.ok()) return nullptr;
    return std::make_unique<Simulation>(
        std::move(*scenario), [&played](const std::string& line) { played.lines.push_back(line); },
        Simulation::Detail::everything);
}

TEST(HeldReturnScenarioTest, APageOpenedAgainWithinAMinuteOfLeaveIsMetByTheHold) {
    Played played;
    auto sim = instagramLeft(R"(,
        {"at": 28, "window": {"pid": 603, "url": "https://www.instagram.com/explore/",
                              "title": "Instagram", "text": "Instagram explore photos and reels"}})",
                             70, played);
    ASSERT_TRUE(sim);
    sim->run();
    ASSERT_TRUE(played.contains("takes its close-tab key")) << played.all();
    const double reclosed = played.firstAt("event    holdReclosed");
    EXPECT_GE(reclosed, 28) << played.all();
    EXPECT_LT(reclosed, 34) << played.all();
}

// Another site's page with the held page's title, opened in the window the tab was closed from:
// the hold meets it by its window and title, but the bus's document, with that title, is on
// another site, and its tab stays.
TEST(HeldReturnScenarioTest, AnotherSitesPageWithTheHeldPagesTitleKeepsItsTab) {
    Played played;
    auto sim = instagramLeft(R"(,
        {"at": 28, "window": {"pid": 603, "url": "https://pictures.example/lake",
                              "title": "Instagram", "text": "Holiday pictures from the lake"}})",
                             70, played);
    ASSERT_TRUE(sim);
    sim->run();
    ASSERT_LT(played.firstAt("takes its close-tab key"), 28) << played.all();
    ASSERT_GE(played.firstAt("put away again without waiting for a read", 28), 28) << played.all();
    EXPECT_LT(played.firstAt("takes its close-tab key", 28), 0) << played.all();
    EXPECT_GE(played.firstAt("the browser shows another page than the one left", 28), 28)
        << played.all();
    EXPECT_LT(played.firstAt("window hidden", 28), 0) << played.all();
}

TEST(HeldReturnScenarioTest, TheHoldsDoorAfterTheReturnStaysWithItsAnswersUntilAnswered) {
    Played played;
    auto sim = instagramLeft(R"(,
        {"at": 28, "window": {"pid": 603, "url": "https://www.instagram.com/explore/",
                              "title": "Instagram", "text": "Instagram explore photos and reels"}},
        {"at": 50, "door": "leave"})",
                             60, played);
    ASSERT_TRUE(sim);
    sim->begin();
    sim->runUntil(34);
    ASSERT_GE(played.firstAt("event    holdReclosed"), 28) << played.all();
    ASSERT_TRUE(sim->engine().published().interventionPhase.get().isChoosing()) << played.all();
    // The re-close closed the tab again: the door is about that, drawn with its answers, and no
    // other page in the window ends it.
    const auto& ladder = sim->engine().ladder();
    for (double t = 34; t < 49; t += 0.5) {
        sim->runUntil(t);
        ASSERT_TRUE(sim->engine().published().interventionPhase.get().isChoosing())
            << "at " << t << "\n"
            << played.all();
        EXPECT_TRUE(ladder.mayPresentDoor(true));
    }
    EXPECT_GE(played.firstAt("door     \"Back again?\"", 28), 28) << played.all();
    EXPECT_GE(played.firstAt("door       Okay", 28), 28) << played.all();
    EXPECT_FALSE(played.contains("door ended")) << played.all();
    sim->runUntil(60);
    EXPECT_FALSE(sim->engine().published().interventionPhase.get().isChoosing()) << played.all();
}

// Firefox off the bus: Leave hides the page's window. Brought back half a tick after a tick, it
// is put away again at the next tick, before a reading of it could be in, and the hold's door
// that comes with it stands unanswered for twelve minutes without being discharged, until the
// person answers it.
TEST(HeldReturnScenarioTest, AWindowLeaveHidOffTheBusIsPutAwayAtTheNextTickAndItsDoorWaits) {
    auto scenario = Scenario::parse(R"({
      "duration": 900,
      "focus": {"categories": ["Social Media"]},
      "access": {"accessibility": false, "screenRecording": true},
      "classifier": {"native": false, "rules": [
        {"contains": "Instagram", "label": "Social Media", "conf": 0.9}]},
      "apps": [
        {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
         "window": {"title": "notes.md", "text": "Meeting notes and the plan for the week ahead"}},
        {"pid": 603, "bundle": "firefox-esr", "name": "Firefox",
         "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/",
                    "text": "Instagram explore photos and reels"}}
      ],
      "timeline": [
        {"at": 0, "front": 601, "startFocus": {"work": 25}},
        {"at": 4, "front": 603},
        {"at": 14, "door": "leave"},
        {"at": 20, "front": 601},
        {"at": 50.5, "front": 603},
        {"at": 840, "door": "leave"}
      ]
    })");
    ASSERT_TRUE(scenario.ok()) << scenario.error().message;
    Played played;
    Simulation sim(
        std::move(*scenario), [&played](const std::string& line) { played.lines.push_back(line); },
        Simulation::Detail::everything);
    sim.begin();
    sim.runUntil(60);
    ASSERT_TRUE(played.contains("no matching tab closed \xE2\x86\x92 window hidden"))
        << played.all();
    const double reclosed = played.firstAt("event    holdReclosed", 50.5);
    EXPECT_GE(reclosed, 50.5) << played.all();
    EXPECT_LE(reclosed, 52.5) << played.all();
    EXPECT_TRUE(played.contains("put away again without waiting for a read")) << played.all();

    sim.runUntil(50.5 + 12 * 60);
    EXPECT_TRUE(sim.engine().published().interventionPhase.get().isChoosing()) << played.all();
    EXPECT_FALSE(played.contains("door ended")) << played.all();
    sim.runUntil(900);
    EXPECT_FALSE(sim.engine().published().interventionPhase.get().isChoosing()) << played.all();
    EXPECT_GE(played.firstAt("door answered: Social Media", 840), 840) << played.all();
}

}  // namespace
}  // namespace lumivex::sim
