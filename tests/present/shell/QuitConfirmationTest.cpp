#include "lumivex/present/shell/QuitConfirmation.h"

#include <gtest/gtest.h>

#include "lumivex/present/shell/ShellCommands.h"

namespace lumivex {
namespace {

InterventionPhase choosingOn(InterventionPresentationSurface surface) {
    InterventionContext context;
    context.target.presentationLabel = "Adult";
    context.surface = surface;
    return InterventionPhase::choosing(context);
}

class ArmedSummaryTest : public ::testing::Test {
  protected:
    std::optional<std::string> summary(const ArmedState& armed) {
        return armedSummary(armed, localizer, calendar);
    }
    CatalogLocalizer localizer;
    Calendar calendar = Calendar::utc();
};

TEST_F(ArmedSummaryTest, NothingArmedGivesNoText) {
    EXPECT_FALSE(summary({}));
    // A paused Focus with Always on off is not armed either.
    EXPECT_FALSE(summary({.state = AppState::paused}));
}

TEST_F(ArmedSummaryTest, ARunningFocusAndAlwaysOnNameTheCategoriesInVocabularyOrder) {
    const auto text = summary({.state = AppState::watching,
                               .ambientArmed = true,
                               .ambientCategories = {"Gambling", "Adult", "Not a category"}});
    EXPECT_EQ(text,
              "A Focus is running. Quitting ends it. Always on "
              "stops when Lumivex quits. "
              "Adult and Gambling won\xE2\x80\x99t be watched until you open it again.");
}

// A running Focus that the next start brings back is not said to end; the Always on sentence
// follows it as before.
TEST_F(ArmedSummaryTest, ARunningFocusThatComesBackSaysSo) {
    EXPECT_EQ(summary({.state = AppState::watching, .focusResumes = true}),
              "A Focus is running. It comes back on when Lumivex opens again, until its time is "
              "up.");
    EXPECT_EQ(summary({.state = AppState::watching,
                       .focusResumes = true,
                       .ambientArmed = true,
                       .ambientCategories = {"Adult"}}),
              "A Focus is running. It comes back on when Lumivex opens again, until its time is "
              "up. Always on stops when Lumivex quits. Adult won\xE2\x80\x99t be watched until "
              "you open it again.");
    // A paused Focus still says nothing, whether it would come back or not.
    EXPECT_FALSE(summary({.state = AppState::paused, .focusResumes = true}));
}

TEST_F(ArmedSummaryTest, EachArmedThingAddsItsSentenceInOrder) {
    struct Case {
        const char* name;
        ArmedState armed;
        std::string expected;
    };
    const Date nine = Date::fromUnix(1'800'000'000 - 1'800'000'000 % 86400 + 9 * 3600);
    const std::vector<Case> cases = {
        {"door",
         {.phase = choosingOn(InterventionPresentationSurface::door)},
         "A door is set for your next return. Quitting clears it."},
        {"card",
         {.phase = choosingOn(InterventionPresentationSurface::dadi)},
         "A choice is open. Quitting closes it."},
        {"two pending turn-offs name the earlier",
         {.pendingAmbientOff = {nine + 3600, nine}},
         "A category was set to turn off at 9:00\xE2\x80\xAF"
         "AM. Quitting stops Always on now."},
        {"exact rules only",
         {.ambientArmed = true},
         "Always on stops when Lumivex quits. your categories won\xE2\x80\x99t be watched until "
         "you open it again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(summary(c.armed), c.expected) << c.name;
    }
}

struct GateFixture {
    QuitGate gate;
    std::optional<std::string> summaryText = "A Focus is running. Quitting ends it.";
    std::vector<std::string> calls;

    void install() {
        gate.install({
            .armedSummary = [this] { return summaryText; },
            .pauseForQuitDialog = [this] { calls.push_back("pause"); },
            .recordQuitOutcome =
                [this](std::string_view answer) {
                    calls.push_back("record " + std::string(answer));
                },
            .tearDownInterventionSurfaces = [this] { calls.push_back("teardown"); },
        });
    }
    // Answers `answer` and notes that it was asked.
    QuitGate::Ask answering(QuitAnswer answer) {
        return [this, answer](const std::string& summary) {
            calls.push_back("ask: " + summary);
            return answer;
        };
    }
};

TEST(QuitGate, ShouldTerminateByReasonWhileSomethingIsArmed) {
    struct Case {
        QuitReason reason;
        bool terminates;
        bool asks;
    };
    const std::vector<Case> cases = {
        {QuitReason::userQuit, true, true},         {QuitReason::logout, true, false},
        {QuitReason::restart, true, false},         {QuitReason::shutdown, true, false},
        {QuitReason::terminateSignal, true, false}, {QuitReason::updateRelaunch, true, false},
    };
    for (const auto& c : cases) {
        GateFixture f;
        f.install();
        EXPECT_EQ(f.gate.shouldTerminate(c.reason, f.answering(QuitAnswer::quit)), c.terminates)
            << static_cast<int>(c.reason);
        EXPECT_EQ(!f.calls.empty(), c.asks) << static_cast<int>(c.reason);
    }
}

TEST(QuitGate, TheAnswersRecordTheirWordAndOnlyQuitEnds) {
    GateFixture quit;
    quit.install();
    EXPECT_TRUE(quit.gate.shouldTerminate(QuitReason::userQuit, quit.answering(QuitAnswer::quit)));
    EXPECT_EQ(quit.calls,
              (std::vector<std::string>{"teardown", "ask: A Focus is running. Quitting ends it.",
                                        "record confirmed"}));

    GateFixture pause;
    pause.install();
    EXPECT_FALSE(
        pause.gate.shouldTerminate(QuitReason::userQuit, pause.answering(QuitAnswer::pause)));
    EXPECT_EQ(pause.calls.back(), "pause");
    EXPECT_EQ(pause.calls[pause.calls.size() - 2], "record paused");

    GateFixture cancel;
    cancel.install();
    EXPECT_FALSE(
        cancel.gate.shouldTerminate(QuitReason::userQuit, cancel.answering(QuitAnswer::cancel)));
    EXPECT_EQ(cancel.calls.back(), "record cancelled");
}

TEST(QuitGate, NothingArmedNoHooksOrAnUpdateRelaunchQuitWithoutAsking) {
    GateFixture unarmed;
    unarmed.summaryText.reset();
    unarmed.install();
    EXPECT_TRUE(
        unarmed.gate.shouldTerminate(QuitReason::userQuit, unarmed.answering(QuitAnswer::cancel)));
    EXPECT_TRUE(unarmed.calls.empty());

    GateFixture beforePreparation;
    EXPECT_TRUE(beforePreparation.gate.shouldTerminate(
        QuitReason::userQuit, beforePreparation.answering(QuitAnswer::cancel)));

    GateFixture relaunch;
    relaunch.install();
    relaunch.gate.markRelaunchingForUpdate();
    EXPECT_TRUE(relaunch.gate.shouldTerminate(QuitReason::userQuit,
                                              relaunch.answering(QuitAnswer::cancel)));
    EXPECT_TRUE(relaunch.calls.empty());
}

TEST(CommandEnabling, FollowsOnboardingTheEngineStateAndAnOpenChoice) {
    struct Case {
        bool onboarded;
        AppState state;
        bool choosing;
        CommandEnabling expected;  // rules, review, start, end, pause
    };
    const std::vector<Case> cases = {
        {false, AppState::idle, false, {false, false, true, false, false}},
        {true, AppState::idle, false, {true, true, true, false, false}},
        {true, AppState::idle, true, {true, true, false, false, false}},
        {true, AppState::watching, false, {true, true, false, true, true}},
        {true, AppState::paused, false, {true, true, false, true, false}},
    };
    for (const auto& c : cases) {
        const auto phase = c.choosing ? choosingOn(InterventionPresentationSurface::door)
                                      : InterventionPhase::watching();
        EXPECT_EQ(commandEnabling(c.onboarded, c.state, phase), c.expected)
            << c.onboarded << " " << toRaw(c.state) << " " << c.choosing;
    }
}

}  // namespace
}  // namespace lumivex
