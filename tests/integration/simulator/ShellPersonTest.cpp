#include "lumivex/scenario/ShellPerson.h"

#include "lumivex/scenario/ScenarioDesktop.h"
#include "present/shell/ShellFixture.h"

namespace lumivex::testing {
namespace {

// A scenario's person steps played through the application object, as the app's demonstration
// plays them: the scenario's own Focus structure, the door's answer, the hold and the edge.
class ShellPersonTest : public ShellFixture {
  protected:
    void play(const sim::Scenario& scenario) {
        scenarioDesktop.setUp(scenario);
        sim::applyGuards(scenario, shell->intent());
        for (const auto& step : scenario.timeline) {
            if (step.at <= 0) scenarioDesktop.apply(step);
        }
        person.begin(scenario);
        for (const auto& step : scenario.timeline) {
            if (step.at <= 0) {
                person.apply(step);
                continue;
            }
            loop.postAfter(step.at, [this, step] {
                scenarioDesktop.apply(step);
                person.apply(step);
            });
        }
    }
    void advanceTo(double seconds) {
        loop.advanceTo(start + seconds);
        loop.runUntilIdle();
    }

    Date start;
    std::vector<std::string> lines;
    sim::ScenarioDesktop scenarioDesktop{desktop, {}};
    sim::ShellPerson person{make(), [this](const std::string& line) { lines.push_back(line); }};
};

constexpr const char* kScenario = R"({
  "duration": 600,
  "focus": {"apps": ["com.example.arcade"]},
  "access": {"accessibility": true, "screenRecording": true},
  "classifier": {"native": true},
  "apps": [
    {"pid": 502, "bundle": "com.example.editor", "name": "Editor",
     "window": {"title": "report.md", "text": "Quarterly report draft."}},
    {"pid": 504, "bundle": "com.example.arcade", "name": "Arcade"}
  ],
  "timeline": [
    {"at": 0, "front": 502, "startFocus": {"work": 4, "rest": 1, "rounds": 2}},
    {"at": 10, "front": 504},
    {"at": 60, "door": "leave"},
    {"at": 62, "front": 502},
    {"at": 250, "edge": "rest", "minutes": 2},
    {"at": 300, "door": "leave"}
  ]
})";

TEST_F(ShellPersonTest, TheScenariosFocusDoorAnswerAndEdgeArePlayedThroughTheApp) {
    shell->prepareOnce();
    loop.runUntilIdle();
    start = loop.now();
    auto scenario = sim::Scenario::parse(kScenario);
    ASSERT_TRUE(scenario) << scenario.error().message;
    play(*scenario);
    advanceTo(1);

    // The scenario's 2 × 4 min, not the mode's standard 4 × 25.
    const auto& cycle = shell->published().focusCycle.get();
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->structure.workMinutes, 4);
    EXPECT_EQ(cycle->structure.restMinutes, 1);
    EXPECT_EQ(cycle->structure.rounds, 2);
    EXPECT_EQ(shell->published().state.get(), AppState::watching);

    // The arcade in front raises the door; the scripted Leave answers it and starts the hold.
    advanceTo(59);
    ASSERT_TRUE(shell->doorPresenter().card());
    advanceTo(61);
    EXPECT_FALSE(shell->doorPresenter().card());
    EXPECT_TRUE(shell->published().holdStatus.get());

    // The first block ends at 4 min; the edge's answer starts a rest of the typed 2 min.
    advanceTo(249);
    ASSERT_TRUE(shell->published().focusCycle.get());
    EXPECT_TRUE(shell->published().focusCycle.get()->kind.isBoundary());
    advanceTo(251);
    ASSERT_TRUE(shell->published().focusCycle.get());
    EXPECT_TRUE(shell->published().focusCycle.get()->kind.isRest());

    // A Leave with no door open is said, not played.
    advanceTo(301);
    EXPECT_EQ(lines.back(), "answer   Leave: no door is open");
}

TEST_F(ShellPersonTest, AnEndStepEndsTheFocusAndPauseAndResumeReachTheEngine) {
    shell->prepareOnce();
    loop.runUntilIdle();
    start = loop.now();
    auto scenario = sim::Scenario::parse(R"({
      "duration": 300,
      "focus": {"apps": ["com.example.arcade"]},
      "apps": [{"pid": 504, "bundle": "com.example.arcade", "name": "Arcade"}],
      "timeline": [
        {"at": 0, "startFocus": {"work": 25, "rest": 5, "rounds": 1}},
        {"at": 10, "pause": 60},
        {"at": 20, "resume": true},
        {"at": 30, "endFocus": true}
      ]
    })");
    ASSERT_TRUE(scenario) << scenario.error().message;
    play(*scenario);
    advanceTo(11);
    EXPECT_EQ(shell->published().state.get(), AppState::paused);
    advanceTo(21);
    EXPECT_EQ(shell->published().state.get(), AppState::watching);
    advanceTo(31);
    EXPECT_EQ(shell->published().state.get(), AppState::idle);
    EXPECT_FALSE(shell->published().focusCycle.get());
}

}  // namespace
}  // namespace lumivex::testing
