#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scenario.h"
#include "Simulation.h"

namespace lumivex::sim {
namespace {

std::vector<std::string> run(const std::string& json) {
    auto scenario = Scenario::parse(json);
    EXPECT_TRUE(scenario.ok()) << (scenario.ok() ? "" : scenario.error().message);
    std::vector<std::string> lines;
    if (!scenario.ok()) return lines;
    Simulation simulation(std::move(*scenario),
                          [&lines](const std::string& line) { lines.push_back(line); });
    simulation.run();
    return lines;
}

std::vector<std::string> containing(const std::vector<std::string>& lines,
                                    const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// A Focus guarding Social Media; Safari shows a social site whose title the classifier is sure
// of, then a page whose address leaves it in doubt and whose page text settles it.
const char* const kBrowserScenario = R"({
  "duration": 21,
  "focus": {"categories": ["Social Media"]},
  "classifier": {"native": false, "rules": [
    {"contains": "Friends feed", "label": "Social Media", "conf": 0.92},
    {"contains": "photos from friends", "label": "Social Media", "conf": 0.81},
    {"contains": "Untitled", "label": "Other", "conf": 0.6}
  ]},
  "apps": [
    {"pid": 501, "bundle": "com.apple.Safari", "name": "Safari",
     "tab": {"url": "https://social.example/feed", "title": "Friends feed"},
     "window": {"title": "Friends feed", "url": "https://social.example/feed",
                "text": "photos from friends and the latest posts from everyone you follow, with comments and likes and many more posts further below"}},
    {"pid": 502, "bundle": "com.example.editor", "name": "Editor"}
  ],
  "timeline": [
    {"at": 0, "front": 501},
    {"at": 10, "tab": {"pid": 501, "url": "https://photos.example/x", "title": "Untitled"}}
  ]
})";

TEST(SimulatorScenarioTest, BrowserOnAGuardedSiteRecordsTheVerdicts) {
    const auto lines = run(kBrowserScenario);
    const auto verdicts = containing(lines, "verdict  ");
    ASSERT_FALSE(verdicts.empty());
    // The address decides while the title is clear.
    EXPECT_NE(verdicts.front().find("url  Social Media  0.92  app=Safari  host=social.example"),
              std::string::npos)
        << verdicts.front();
    // A doubtful address: the "url" verdict, then the page read through Accessibility.
    EXPECT_FALSE(containing(lines, "url  Other  0.60  app=Safari  host=photos.example").empty());
    EXPECT_FALSE(
        containing(lines, "ax  Social Media  0.81  app=Safari  host=photos.example").empty());
    // Within 12 s the page's answer is reused instead of reading the page again.
    const auto reused = containing(lines, "ax  Social Media  0.81");
    EXPECT_GE(reused.size(), 2u);
    // The attention ladder raises the door on the first contact with the guarded category.
    EXPECT_FALSE(containing(lines, "door     choosing: Social Media").empty());
    EXPECT_FALSE(containing(lines, "doorRaisedOnFirstContact  scope=socialMedia").empty());
    const auto end = containing(lines, "end      state=watching");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NE(end[0].find("lastApp=Safari"), std::string::npos);
    EXPECT_NE(end[0].find("lastLabel=Social Media"), std::string::npos);
}

TEST(SimulatorScenarioTest, BrowserThatStopsAnsweringDegradesAndRecovers) {
    const auto lines = run(R"({
      "duration": 70,
      "focus": {"categories": ["Shopping"]},
      "classifier": {"native": false, "rules": [
        {"contains": "Cart", "label": "Shopping", "conf": 0.9}]},
      "apps": [{"pid": 503, "bundle": "com.google.Chrome", "name": "Google Chrome",
                "tab": {"url": "https://shop.example/cart", "title": "Cart"},
                "window": {"title": "Cart", "text": "Your Cart holds three items"}}],
      "timeline": [
        {"at": 0, "front": 503},
        {"at": 4, "scripting": {"pid": 503, "fails": true}},
        {"at": 30, "scripting": {"pid": 503, "fails": false}}
      ]
    })");
    EXPECT_EQ(containing(lines, "Google Chrome: scripting unavailable").size(), 1u);
    EXPECT_EQ(containing(lines, "Google Chrome: scripting recovered").size(), 1u);
    EXPECT_FALSE(containing(lines, "chromeObservation = failed").empty());
    EXPECT_FALSE(containing(lines, "chromeObservation = ready").empty());
}

TEST(SimulatorScenarioTest, ScenarioErrorsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (const auto& c : {Case{"[]", "the scenario must be a JSON object"},
                          Case{"{", "the scenario is not valid JSON"},
                          Case{R"({"duration": -1})", "scenario.duration"},
                          Case{R"({"apps": [{"name": "x"}]})", "scenario.apps[0].pid: required"},
                          Case{R"({"timeline": [{"at": 99}]})", "scenario.timeline[0].at"}}) {
        const auto scenario = Scenario::parse(c.json);
        ASSERT_FALSE(scenario.ok()) << c.json;
        EXPECT_NE(scenario.error().message.find(c.message), std::string::npos)
            << scenario.error().message;
    }
}

}  // namespace
}  // namespace lumivex::sim
