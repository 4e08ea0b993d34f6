#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Simulation.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex::sim {
namespace {

std::vector<std::string> run(const std::string& json,
                             Simulation::Detail detail = Simulation::Detail::everything) {
    auto scenario = Scenario::parse(json);
    EXPECT_TRUE(scenario.ok()) << (scenario.ok() ? "" : scenario.error().message);
    std::vector<std::string> lines;
    if (!scenario.ok()) return lines;
    Simulation simulation(
        std::move(*scenario), [&lines](const std::string& line) { lines.push_back(line); }, detail);
    simulation.run();
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// The index of the first line at or after `from` holding `text`; the line count when none does.
std::size_t find(const std::vector<std::string>& lines, const std::string& text,
                 std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return lines.size();
}

std::vector<std::string> containing(const std::vector<std::string>& lines,
                                    const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// A Focus guarding Social Media; Firefox shows a social site whose title the classifier is sure
// of, then another page whose text settles it. Each is read from the accessibility bus: the
// window's title, the page's address and its text.
const char* const kBrowserScenario = R"({
  "duration": 21,
  "focus": {"categories": ["Social Media"]},
  "classifier": {"native": false, "rules": [
    {"contains": "Friends feed", "label": "Social Media", "conf": 0.92},
    {"contains": "photos from friends", "label": "Social Media", "conf": 0.81},
    {"contains": "Untitled", "label": "Other", "conf": 0.6}
  ]},
  "apps": [
    {"pid": 501, "bundle": "firefox-esr", "name": "Firefox ESR",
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
    // The page's title and text with its host.
    EXPECT_NE(verdicts.front().find("ax  Social Media  0.92  app=Firefox  host=social.example"),
              std::string::npos)
        << verdicts.front();
    // Another page: its own host, judged by its own title and text.
    EXPECT_FALSE(
        containing(lines, "ax  Social Media  0.81  app=Firefox  host=photos.example").empty());
    // Every look reads the page again.
    const auto reused = containing(lines, "ax  Social Media  0.81");
    EXPECT_GE(reused.size(), 2u);
    // The attention ladder raises the door on the first contact with the guarded category.
    EXPECT_FALSE(containing(lines, "door     choosing: Social Media").empty());
    EXPECT_FALSE(containing(lines, "doorRaisedOnFirstContact  scope=socialMedia").empty());
    const auto end = containing(lines, "end      state=watching");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NE(end[0].find("lastApp=Firefox"), std::string::npos);
    EXPECT_NE(end[0].find("lastLabel=Social Media"), std::string::npos);
}

TEST(SimulatorScenarioTest, ScenarioErrorsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    for (const auto& c :
         {Case{"[]", "the scenario must be a JSON object"},
          Case{"{", "the scenario is not valid JSON"},
          Case{R"({"duration": -1})", "scenario.duration"},
          Case{R"({"apps": [{"name": "x"}]})", "scenario.apps[0].pid: required"},
          Case{R"({"timeline": [{"at": 99}]})", "scenario.timeline[0].at"},
          // A misspelt key at any level is refused by name, not ignored.
          Case{R"({"timline": []})", "scenario.timline: unknown key"},
          Case{R"({"focus": {"categorys": ["Shopping"]}})",
               "scenario.focus.categorys: unknown key"},
          Case{R"({"apps": [{"pid": 5, "nmae": "x"}]})", "scenario.apps[0].nmae: unknown key"},
          Case{R"({"apps": [{"pid": 5, "tab": {"url": "a", "titel": "b"}}]})",
               "scenario.apps[0].tab.titel: unknown key"},
          // Only a web page loads.
          Case{R"({"apps": [{"pid": 5, "window": {"title": "a", "loading": true}}]})",
               "scenario.apps[0].window.loading: only with \"url\""},
          Case{R"({"apps": [{"pid": 5, "window": {"url": "https://a.example/",
                                   "loading": "yes"}}]})",
               "scenario.apps[0].window.loading: expected true or false"},
          // No browser here is scripted: a scenario cannot ask for it.
          Case{R"({"timeline": [{"at": 0, "scripting": {"pid": 5, "fails": true}}]})",
               "scenario.timeline[0].scripting: unknown key"},
          Case{R"({"access": {"automation": ["Safari"]}})",
               "scenario.access.automation: unknown key"},
          Case{R"({"classifier": {"rules": [{"contains": "a", "label": "b",
                                   "conf": 1, "sure": true}]}})",
               "scenario.classifier.rules[0].sure: unknown key"},
          Case{"{\"x\\n[   0.0s] event forged\": 1}",
               "scenario.x\\n[   0.0s] event forged: unknown key"},
          // Categories outside the vocabulary, processes of no application.
          Case{R"({"alwaysOn": {"categories": ["Adult", "Gamble"]}})",
               "scenario.alwaysOn.categories[1]: unknown category \"Gamble\""},
          Case{R"({"timeline": [{"at": 0, "front": 7}]})",
               "scenario.timeline[0].front: no application has process id 7"},
          Case{R"({"apps": [{"pid": 5}], "timeline": [{"at": 0,
                                   "tab": {"pid": 6, "url": "a"}}]})",
               "scenario.timeline[0].tab.pid: no application has process id 6"},
          // The person's steps and their ranges.
          Case{R"({"timeline": [{"at": 1, "pause": 0}]})", "scenario.timeline[0].pause"},
          Case{R"({"timeline": [{"at": 1, "pause": 90000}]})", "scenario.timeline[0].pause"},
          Case{R"({"timeline": [{"at": 1, "door": "stay"}]})", "scenario.timeline[0].door"},
          Case{R"({"timeline": [{"at": 1, "door": "leave", "reason": "x"}]})",
               "scenario.timeline[0].reason"},
          Case{R"({"timeline": [{"at": 1, "screen": "off"}]})", "scenario.timeline[0].screen"},
          Case{R"({"timeline": [{"at": 1, "startFocus": {"rest": 5}}]})",
               "scenario.timeline[0].startFocus.work: required"},
          Case{R"({"timeline": [{"at": 1, "startFocus": {"work": 0.5}}]})",
               "scenario.timeline[0].startFocus.work"},
          Case{R"({"timeline": [{"at": 1, "startFocus": {"work": 5, "round": 2}}]})",
               "scenario.timeline[0].startFocus.round: unknown key"},
          Case{R"({"timeline": [{"at": 1, "edge": "rest"}]})",
               "scenario.timeline[0].minutes: required"},
          Case{R"({"timeline": [{"at": 1, "edge": "end", "minutes": 3}]})",
               "scenario.timeline[0].minutes"},
          Case{R"({"timeline": [{"at": 1, "edge": "nap"}]})", "scenario.timeline[0].edge"}}) {
        const auto scenario = Scenario::parse(c.json);
        ASSERT_FALSE(scenario.ok()) << c.json;
        EXPECT_NE(scenario.error().message.find(c.message), std::string::npos)
            << scenario.error().message;
    }
}

// A Focus guarding Social Media, Shopping and one site, and the person answering each door a
// different way.
const char* const kDoorsScenario = R"({
  "duration": 300,
  "focus": {"categories": ["Social Media", "Shopping"], "sites": ["news.example"]},
  "classifier": {"native": false, "rules": [
    {"contains": "Friends feed", "label": "Social Media", "conf": 0.92},
    {"contains": "Cart", "label": "Shopping", "conf": 0.9},
    {"contains": "headlines", "label": "News", "conf": 0.9},
    {"contains": "report", "label": "Other", "conf": 0.9}
  ]},
  "apps": [
    {"pid": 501, "bundle": "firefox-esr", "name": "Firefox ESR",
     "tab": {"url": "https://social.example/feed", "title": "Friends feed"},
     "window": {"title": "Friends feed", "url": "https://social.example/feed", "text": "Friends feed"}},
    {"pid": 502, "bundle": "com.example.editor", "name": "Editor",
     "window": {"title": "report.md", "text": "The quarterly report"}},
    {"pid": 503, "bundle": "chromium", "name": "Chromium",
     "tab": {"url": "https://shop.example/cart", "title": "Cart"},
     "window": {"title": "Cart", "url": "https://shop.example/cart", "text": "Your Cart"}}
  ],
  "timeline": [
    {"at": 0, "front": 501},
    {"at": 10, "door": "leave"},
    {"at": 12, "front": 503},
    {"at": 22, "front": 502},
    {"at": 100, "front": 503},
    {"at": 110, "door": "continue"},
    {"at": 170, "front": 501},
    {"at": 172, "tab": {"pid": 501, "url": "https://news.example/today", "title": "Today's headlines"}},
    {"at": 200, "door": "wrongCall"},
    {"at": 210, "front": 502},
    {"at": 215, "door": "leave"}
  ]
})";

TEST(SimulatorScenarioTest, DoorsShowTheirCardAndTheAnswersTheirCountdownsAndEvents) {
    const auto lines = run(kDoorsScenario);
    const std::string all = joined(lines);
    // The first door: its card as the person sees it; the store gets its own once in front.
    const auto raised = find(lines, "event    doorRaisedOnFirstContact  scope=socialMedia");
    ASSERT_LT(raised, lines.size()) << all;
    const auto card = find(lines, "door     \"");
    ASSERT_LT(card, lines.size()) << all;
    EXPECT_LT(find(lines, "answer   Leave"),
              find(lines, "event    doorRaisedOnFirstContact  scope=shopping"))
        << all;
    EXPECT_TRUE(containing(lines, "no door for").empty()) << all;

    // Leave: the person's event, then a hold counted down in minutes.
    const auto leave = find(lines, "answer   Leave");
    ASSERT_LT(leave, lines.size()) << all;
    EXPECT_LT(find(lines, "by the person", leave), lines.size()) << all;
    EXPECT_LT(find(lines, "hold     Holding Social Media \u00B7 15 min", leave), lines.size())
        << all;

    // Continue: a grant counted down in seconds.
    const auto cont = find(lines, "answer   Continue");
    ASSERT_LT(cont, lines.size()) << all;
    EXPECT_LT(find(lines, "grant    Continuing Shopping \u00B7 10:00", cont), lines.size()) << all;

    // Wrong call on the site's door; an answer with no door open says so.
    const auto wrong = find(lines, "answer   Wrong call");
    ASSERT_LT(wrong, lines.size()) << all;
    EXPECT_LT(find(lines, "event    wrongCallReported", wrong), lines.size()) << all;
    EXPECT_LT(find(lines, "answer   Leave: no door is open", wrong), lines.size()) << all;
}

// From the third Continue on the same target in a day the door asks for a reason: the step's
// reason is typed; without one the door refuses and stays.
TEST(SimulatorScenarioTest, ThirdContinueAsksForATypedReason) {
    const auto lines = run(R"({
      "duration": 1300,
      "focus": {"categories": ["Shopping"]},
      "classifier": {"native": false, "rules": [{"contains": "Cart", "label": "Shopping", "conf": 0.9}]},
      "apps": [{"pid": 503, "bundle": "chromium", "name": "Chromium",
                "tab": {"url": "https://shop.example/cart", "title": "Cart"}}],
      "timeline": [
        {"at": 0, "front": 503},
        {"at": 10, "door": "continue", "reason": "not asked for yet"},
        {"at": 620, "door": "continue"},
        {"at": 1230, "door": "continue"},
        {"at": 1240, "door": "continue", "reason": "  checking an order  "}
      ]
    })",
                           Simulation::Detail::doorsAnswersAndEvents);
    const std::string all = joined(lines);
    EXPECT_EQ(containing(lines, "grant    Continuing Shopping \u00B7 10:00").size(), 3u) << all;
    const auto third = find(lines, "[ 1230.0s] answer   Continue");
    ASSERT_LT(third, lines.size()) << all;
    const auto refused = find(lines, "door     asks what the person will do with Shopping", third);
    ASSERT_LT(refused, lines.size()) << all;
    EXPECT_LT(find(lines, "\"Say what you\u2019ll go back to.\"", third), lines.size()) << all;
    EXPECT_EQ(find(lines, "grant    ", third), find(lines, "[ 1240.0s] grant    ", third)) << all;
    EXPECT_LT(find(lines, "answer   Continue (typed: \"  checking an order  \")", third),
              lines.size())
        << all;
}

TEST(SimulatorScenarioTest, QuietOutputKeepsOnlyDoorsAnswersAndEvents) {
    const auto lines = run(kDoorsScenario, Simulation::Detail::doorsAnswersAndEvents);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        const std::string kind = line.substr(11, 9);
        EXPECT_TRUE(kind == "door     " || kind == "answer   " || kind == "event    " ||
                    kind == "grant    " || kind == "hold     " || kind == "focus    " ||
                    kind == "end      ")
            << line;
    }
    EXPECT_FALSE(containing(lines, "answer   Continue").empty());
}

TEST(SimulatorScenarioTest, FocusWithAStructureWaitsAtItsEdgesAndEnds) {
    const auto lines = run(R"({
      "duration": 400,
      "focus": {"categories": ["Shopping"]},
      "classifier": {"native": false},
      "apps": [{"pid": 502, "bundle": "com.example.editor", "name": "Editor"}],
      "timeline": [
        {"at": 0, "front": 502, "startFocus": {"work": 1, "rest": 1, "rounds": 3}},
        {"at": 30, "edge": "rest", "minutes": 2},
        {"at": 70, "edge": "rest", "minutes": 2},
        {"at": 200, "edge": "nextBlock", "minutes": 1},
        {"at": 290, "edge": "end"},
        {"at": 300, "endFocus": true},
        {"at": 310, "startFocus": {"work": 1, "oneStretch": true}},
        {"at": 320, "endFocus": true}
      ]
    })");
    const std::string all = joined(lines);
    EXPECT_LT(find(lines, "focus    starts: 3 blocks of 1 min, rests of 1 min"), lines.size())
        << all;
    // Too early: the Focus is in its first block.
    EXPECT_LT(find(lines, "answer   at the edge: rest 2 min: the Focus is not waiting at an edge"),
              lines.size())
        << all;
    const auto edge = find(lines, "focus    at the edge of block 1");
    ASSERT_LT(edge, lines.size()) << all;
    const auto rest = find(lines, "answer   at the edge: rest 2 min", edge);
    ASSERT_LT(rest, lines.size()) << all;
    EXPECT_LT(find(lines, "focus    rest after block 1 until 190.0s", rest), lines.size()) << all;
    const auto next = find(lines, "answer   at the edge: next block of 1 min", rest);
    EXPECT_LT(find(lines, "focus    block 2 of 3 until 260.0s", next), lines.size()) << all;
    const auto end = find(lines, "answer   at the edge: end the Focus", next);
    ASSERT_LT(end, lines.size()) << all;
    EXPECT_LT(find(lines, "guard    idle", end), lines.size()) << all;
    const auto none = find(lines, "focus    no Focus is running", end);
    ASSERT_LT(none, lines.size()) << all;
    // A second Focus after the first one ended watches again.
    ASSERT_LT(find(lines, "focus    starts: one stretch of 1 min", none), lines.size()) << all;
    const auto watching = find(lines, "guard    watching", none);
    EXPECT_LT(watching, find(lines, "focus    ends: the person ended it", none)) << all;
}

TEST(SimulatorScenarioTest, LockSleepAndPauseStopAndResumeTheGuard) {
    const auto lines = run(R"({
      "duration": 200,
      "focus": {"categories": ["Shopping"]},
      "classifier": {"native": false, "rules": [{"contains": "Cart", "label": "Shopping", "conf": 0.9}]},
      "apps": [{"pid": 503, "bundle": "chromium", "name": "Chromium",
                "tab": {"url": "https://shop.example/cart", "title": "Cart"}}],
      "timeline": [
        {"at": 0, "screen": "lock"},
        {"at": 10, "screen": "unlock"},
        {"at": 20, "screen": "sleep"},
        {"at": 30, "screen": "wake"},
        {"at": 40, "pause": 60},
        {"at": 110, "pause": 600},
        {"at": 120, "resume": true},
        {"at": 130, "front": 503}
      ]
    })");
    const std::string all = joined(lines);
    // Locked from the start: the guard's first look waits for the unlock.
    const auto unlocked = find(lines, "desktop  the screen unlocks");
    ASSERT_LT(find(lines, "desktop  the screen locks"), unlocked) << all;
    const auto first = find(lines, "event    guardArmedDay");
    ASSERT_LT(unlocked, first) << all;
    EXPECT_NE(lines[first].find("[   12.0s]"), std::string::npos) << lines[first];
    // Asleep from 20 s to 30 s: no look in between.
    const auto asleep = find(lines, "desktop  the displays sleep");
    const auto awake = find(lines, "desktop  the displays wake");
    ASSERT_LT(asleep, awake) << all;
    EXPECT_EQ(find(lines, "verdict", asleep), find(lines, "verdict", awake)) << all;
    const auto paused = find(lines, "guard    paused until 100.0s");
    ASSERT_LT(paused, lines.size()) << all;
    // The timed pause ends on its own; the second is ended by the person.
    const auto back = find(lines, "guard    watching", paused);
    ASSERT_LT(back, lines.size()) << all;
    EXPECT_NE(lines[back].find("[  100.0s]"), std::string::npos) << lines[back];
    const auto resumed = find(lines, "answer   resume", back);
    ASSERT_LT(resumed, lines.size()) << all;
    EXPECT_LT(find(lines, "guard    watching", resumed), lines.size()) << all;
    // Watching again, the guard sees the cart.
    EXPECT_LT(find(lines, "doorRaisedOnFirstContact  scope=shopping", resumed), lines.size())
        << all;
}

// Names, titles and addresses come from the scenario: none may start a line of its own or
// carry terminal controls.
TEST(SimulatorScenarioTest, ScenarioTextIsEscapedInTheOutput) {
    const auto lines = run(R"({
      "duration": 10,
      "focus": {"categories": ["Shopping"]},
      "classifier": {"native": false},
      "apps": [{"pid": 501, "bundle": "firefox-esr",
                "name": "Firefox\n[    9.0s] event    forged\u001b[31m",
                "tab": {"url": "https://a.example/", "title": "T"},
                "window": {"title": "Home\r\n[    9.0s] end      state=idle", "text": "x"}}],
      "timeline": [
        {"at": 0, "front": 501},
        {"at": 2, "tab": {"pid": 501, "url": "https://b.example/\u2028x", "title": "Page\nTwo"}}
      ]
    })");
    const std::string all = joined(lines);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find("\u2028"), std::string::npos) << line;
    }
    EXPECT_NE(all.find("desktop  front: Firefox\\n[    9.0s] event    forged\\x1b[31m"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("desktop  tab: https://b.example/\\u2028x  \"Page\\nTwo\""),
              std::string::npos)
        << all;
    EXPECT_EQ(containing(lines, "end      state=").size(), 1u);
}

// The example the run script plays: every door answered, work pages judged work, the Focus
// through its edges to its end.
TEST(SimulatorScenarioTest, ExampleScenarioPlaysTheWholeRoad) {
    std::ifstream file(std::string(LUMIVEX_SOURCE_DIR) + "/tools/simulator/scenarios/example.json");
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    const auto lines = run(text);
    const std::string all = joined(lines);
    for (const char* answer :
         {"answer   Leave", "answer   Continue", "answer   Wrong call",
          "answer   at the edge: rest 1 min", "answer   pause for 30s", "answer   resume",
          "event    leftTarget", "event    continuedIntentionally", "event    wrongCallReported",
          "grant    Continuing Shopping", "hold     Holding Social Media",
          "focus    ends: its planned end"}) {
        EXPECT_FALSE(containing(lines, answer).empty()) << answer << "\n" << all;
    }
    EXPECT_TRUE(containing(lines, "no door is open").empty()) << all;
    EXPECT_TRUE(containing(lines, "not waiting at an edge").empty()) << all;
    // Leave closes the browser's tab the way it does on this desktop: the close-tab key to the
    // browser's front window, which then shows its new-tab page. Nothing is scripted.
    EXPECT_FALSE(containing(lines, "leave: sent Firefox its close-tab key").empty()) << all;
    EXPECT_FALSE(containing(lines, "takes its close-tab key").empty()) << all;
    EXPECT_FALSE(containing(lines, "tab closed by its close-tab key").empty()) << all;
    EXPECT_TRUE(containing(lines, "by script").empty()) << all;
    // Nothing of the other desktop, and nothing that is not true here.
    for (const char* word :
         {"com.apple", "com.google", "Safari", "app nap", "development build", "FAILED"}) {
        EXPECT_TRUE(containing(lines, word).empty()) << word << "\n" << all;
    }
    // The editor's report is work: never a guarded category.
    const auto editor = containing(lines, "app=Text Editor");
    ASSERT_FALSE(editor.empty());
    for (const auto& line : editor) EXPECT_NE(line.find("  Other  "), std::string::npos) << line;
}

}  // namespace
}  // namespace lumivex::sim
