#include <gtest/gtest.h>

#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

class LauncherStart : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        useModes({modeNamed("work", {"Adult"}, {25, 5, 4, false}),
                  modeNamed("long", {}, {45, 5, 4, true})},
                 "work");
    }
    const WorkGuardContext& started() const { return host.commands.back().startObservation; }
};

TEST_F(LauncherStart, StartTableByTaskAndRefusal) {
    struct Case {
        const char* name;
        std::string task;
        std::optional<std::string> blocked;
        TimeInterval policyAhead;
        std::optional<std::string> committedTask;  // none: started without a commitment
        std::optional<std::string> message;        // set: nothing started
    };
    const std::vector<Case> cases = {
        {"typed", "Write the report", std::nullopt, 0, "Write the report", std::nullopt},
        {"padded", "  \tWrite\n ", std::nullopt, 0, "Write", std::nullopt},
        {"blank", " \n\t ", std::nullopt, 0, std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, 0, std::nullopt, std::nullopt},
        {"refused", "Write", "Nothing is selected to catch yet.", 0, std::nullopt,
         "Nothing is selected to catch yet."},
        {"end not in the future", "Write", std::nullopt, 115 * 60, std::nullopt,
         "Choose a future duration."},
    };
    for (const auto& c : cases) {
        host.commands.clear();
        host.blocked = c.blocked;
        policyClockAhead = c.policyAhead;
        model().openLauncher();
        model().setTask(c.task);
        model().startFromPage();
        EXPECT_EQ(model().task(), c.task) << c.name;  // the field keeps what was typed
        if (c.message) {
            EXPECT_TRUE(host.commands.empty()) << c.name;
            EXPECT_EQ(model().armingMessage(), c.message) << c.name;
            EXPECT_TRUE(model().isOpen()) << c.name;
            continue;
        }
        ASSERT_EQ(host.commands.size(), 1u) << c.name;
        EXPECT_EQ(model().armingMessage(), std::nullopt) << c.name;
        EXPECT_FALSE(model().isOpen()) << c.name;
        const Date end = loop.now() + 115 * 60;
        if (c.committedTask) {
            const auto& committed = std::get<WorkGuardContext::Committed>(started().value);
            EXPECT_EQ(committed.commitment.protectedTask, *c.committedTask) << c.name;
            EXPECT_EQ(committed.commitment.endsAt, end) << c.name;
            EXPECT_EQ(committed.source, CommitmentSource::newTask) << c.name;
        } else {
            const auto& without = std::get<WorkGuardContext::WithoutCommitment>(started().value);
            EXPECT_EQ(without.endsAt, end) << c.name;
        }
    }
}

TEST_F(LauncherStart, ARefusalGoesAwayWhenTheLauncherOpensAgain) {
    host.blocked = "Not now.";
    model().openLauncher();
    model().startFromPage();
    EXPECT_EQ(model().armingMessage(), "Not now.");
    model().closeLauncher(true);
    model().openLauncher();
    EXPECT_EQ(model().armingMessage(), std::nullopt);
}

TEST_F(LauncherStart, StartClosesTheLauncherBeforeHandingOnTheCommand) {
    model().openLauncher();
    std::vector<std::string> order;
    auto watch = model().changed().subscribe([&](Change change) {
        if (change != Change::state) return;
        if (!model().isOpen() && order.empty()) {
            order.push_back("closed after " + std::to_string(host.calls.size()) + " calls");
        }
    });
    model().startFromPage();
    ASSERT_EQ(order, std::vector<std::string>{"closed after 0 calls"});
    EXPECT_EQ(host.calls, std::vector<std::string>{"command"});
}

TEST_F(LauncherStart, StartTakesTheNumberStillBeingTyped) {
    model().openLauncher();
    model().beginEditing(LauncherNumber::rounds);
    model().setDraft("2");
    model().startFromPage();
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(intent().activeMode().structure, (FocusStructure{25, 5, 2, false}));
    const auto& without = std::get<WorkGuardContext::WithoutCommitment>(started().value);
    EXPECT_EQ(without.endsAt, loop.now() + 55 * 60);
    // Even a refused start keeps the typed number.
    host.blocked = "No.";
    model().openLauncher();
    model().beginEditing(LauncherNumber::work);
    model().setDraft("50");
    model().startFromPage();
    EXPECT_EQ(model().value(LauncherNumber::work), 50);
}

TEST_F(LauncherStart, OneStretchStartsAsOneBlock) {
    intent().selectMode("long", loop.now());
    model().startFromPage();
    const auto& without = std::get<WorkGuardContext::WithoutCommitment>(started().value);
    EXPECT_EQ(without.endsAt, loop.now() + 45 * 60);
}

TEST_F(LauncherStart, TheButtonAlwaysReadsStart) {
    model().openLauncher();
    model().setHoveredModeID("long");
    EXPECT_EQ(model().startLabel(), "Start");
    model().startFromPage();
    EXPECT_EQ(intent().activeModeID(), "work");
}

TEST_F(LauncherStart, EditingTheTaskMarksItNew) {
    model().setTask("Draft");
    EXPECT_EQ(model().source(), CommitmentSource::newTask);
}

TEST_F(LauncherStart, SentenceAndLengthLine) {
    using Piece = LauncherModel::SentencePiece;
    EXPECT_EQ(model().sentence(), (std::vector<Piece>{{LauncherNumber::rounds, ""},
                                                      {std::nullopt, " \xC3\x97 "},
                                                      {LauncherNumber::work, ""},
                                                      {std::nullopt, " min, "},
                                                      {LauncherNumber::rest, ""},
                                                      {std::nullopt, " min rest"}}));
    EXPECT_EQ(model().total(), 115);
    EXPECT_EQ(model().lengthLine(),
              "1 h 55 m \xC2\xB7 until " + localizer.shortTime(loop.now() + 115 * 60, calendar));
    EXPECT_EQ(model().numbersHint(), "Type a number, or drag it sideways.");
    model().beginEditing(LauncherNumber::rest);
    EXPECT_EQ(model().numbersHint(), "Return keeps it. Esc puts it back.");

    intent().selectMode("long", loop.now());
    EXPECT_EQ(model().sentence().size(), 4u);
    EXPECT_EQ(model().sentence().back().words, " min");
    EXPECT_EQ(model().structure().rounds, 1);
    EXPECT_TRUE(model().lengthLine().starts_with("45 m \xC2\xB7 until "));
}

TEST_F(LauncherStart, TypingCommitsSnappedWholeNumbersAndIgnoresTheRest) {
    struct Case {
        LauncherNumber number;
        std::string typed;
        std::int64_t value;
    };
    for (const auto& c : std::vector<Case>{{LauncherNumber::work, "7", 5},
                                           {LauncherNumber::work, " 15 ", 15},
                                           {LauncherNumber::work, "+20", 20},
                                           {LauncherNumber::work, "12.5", 20},
                                           {LauncherNumber::work, "1 5", 20},
                                           {LauncherNumber::work, "", 20},
                                           {LauncherNumber::work, "-9223372036854775808", 5},
                                           {LauncherNumber::rest, "-5", 0},
                                           {LauncherNumber::rounds, "13", 12},
                                           {LauncherNumber::rounds, "0", 1}}) {
        model().beginEditing(c.number);
        model().setDraft(c.typed);
        model().commitDraft();
        EXPECT_EQ(model().editing(), std::nullopt);
        EXPECT_EQ(model().value(c.number), c.value) << c.typed;
    }
}

TEST_F(LauncherStart, StartingAnotherNumberKeepsWhatWasTyped) {
    model().beginEditing(LauncherNumber::work);
    EXPECT_EQ(model().draft(), "25");
    model().setDraft("40");
    model().beginEditing(LauncherNumber::rest);
    EXPECT_EQ(model().value(LauncherNumber::work), 40);
    EXPECT_EQ(model().editing(), LauncherNumber::rest);
    EXPECT_EQ(model().draft(), "5");
    // Leaving the field keeps the typed value; a focus loss of another number does nothing.
    model().setDraft("10");
    model().draftFocusLost(LauncherNumber::work);
    EXPECT_EQ(model().editing(), LauncherNumber::rest);
    model().draftFocusLost(LauncherNumber::rest);
    EXPECT_EQ(model().value(LauncherNumber::rest), 10);
    // Closing the launcher drops what is being typed.
    model().openLauncher();
    model().beginEditing(LauncherNumber::rounds);
    model().setDraft("9");
    model().closeLauncher(true);
    EXPECT_EQ(model().editing(), std::nullopt);
    EXPECT_EQ(model().value(LauncherNumber::rounds), 4);
}

TEST_F(LauncherStart, DragsStepFromWhereTheyBeganAndStopAtTheEnds) {
    model().scrub(LauncherNumber::work, 7);
    EXPECT_EQ(model().value(LauncherNumber::work), 25);
    EXPECT_TRUE(model().isLit(LauncherNumber::work));
    model().scrub(LauncherNumber::work, 8);
    EXPECT_EQ(model().value(LauncherNumber::work), 30);
    model().scrub(LauncherNumber::work, 8 * 100);
    EXPECT_EQ(model().value(LauncherNumber::work), 120);
    model().scrub(LauncherNumber::work, -8);
    EXPECT_EQ(model().value(LauncherNumber::work), 20);
    model().endScrub();
    EXPECT_FALSE(model().isLit(LauncherNumber::work));
    // The next drag begins from the new value.
    model().scrub(LauncherNumber::work, 8);
    EXPECT_EQ(model().value(LauncherNumber::work), 25);
}

TEST_F(LauncherStart, StepsAtTheEndsWriteNothing) {
    for (int i = 0; i < 10; ++i) model().stepNumber(LauncherNumber::rounds, 1);
    EXPECT_EQ(model().value(LauncherNumber::rounds), 12);
    int writes = 0;
    auto watch = defaults.onChange(std::string(Intent::Keys::guardModes), [&] { ++writes; });
    model().stepNumber(LauncherNumber::rounds, 1);
    EXPECT_EQ(writes, 0);
    model().stepNumber(LauncherNumber::rounds, -1);
    EXPECT_EQ(model().value(LauncherNumber::rounds), 11);
    EXPECT_EQ(writes, 1);
}

TEST_F(LauncherStart, StoredValuesAtTheLimitsStepWithoutOverflow) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    useModes({modeNamed("odd", {}, {kMax, kMax, kMax, false})}, "odd");
    model().stepNumber(LauncherNumber::work, 1);
    EXPECT_EQ(model().value(LauncherNumber::work), 120);
    model().scrub(LauncherNumber::rest, 80);
    EXPECT_EQ(model().value(LauncherNumber::rest), 30);
}

}  // namespace
}  // namespace lumivex::launcher::testing
