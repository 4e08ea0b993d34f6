// Leave on a browser whose tabs cannot be counted (accessibility off), played through the
// simulator in virtual time: Leave hides the page's window; the person pressing Leave every
// ten seconds meets no door while the page is away, and back on the page the hold takes it away
// once for that return, with one door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {
namespace {

struct Played {
    std::vector<std::string> lines;
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    std::string all() const {
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

TEST(LeaveInPlaceScenarioTest, LeaveHidesTheBrowserAndTheHoldComesBackOncePerReturn) {
    std::string timeline = R"({"at": 0, "front": 601, "startFocus": {"work": 25}},
        {"at": 4, "front": 603},
        {"at": 50, "front": 603})";
    for (int at = 12; at <= 102; at += 10) {
        timeline += ",\n{\"at\": " + std::to_string(at) + ", \"door\": \"leave\"}";
    }
    auto scenario = Scenario::parse(R"({
      "duration": 110,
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
      "timeline": [)" + timeline + R"(]
    })");
    ASSERT_TRUE(scenario.ok()) << scenario.error().message;
    Played played;
    Simulation sim(
        std::move(*scenario), [&played](const std::string& line) { played.lines.push_back(line); },
        Simulation::Detail::everything);
    sim.run();
    EXPECT_EQ(played.count("no matching tab closed \xE2\x86\x92 window hidden"), 2) << played.all();
    // One leave per stay: the first Leave, and the answer at the return's door (at 52 s); the
    // presses between find no door.
    EXPECT_EQ(played.count("event    leftTarget"), 2) << played.all();
    EXPECT_EQ(played.count("answer   Leave: no door is open"), 8) << played.all();
    EXPECT_EQ(played.count("event    holdReclosed"), 1) << played.all();
    EXPECT_EQ(played.count("door       Leave it: Leave can't count this window's tabs, so it hides "
                           "the window"),
              1)
        << played.all();
}

}  // namespace
}  // namespace lumivex::sim
