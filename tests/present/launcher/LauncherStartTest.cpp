#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

class LauncherStart : public TwoModesLauncherTest {
  protected:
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
    model().sentence().beginEditing(LauncherNumber::rounds);
    model().sentence().setDraft("2");
    model().startFromPage();
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(intent().activeMode().structure, (FocusStructure{25, 5, 2, false}));
    const auto& without = std::get<WorkGuardContext::WithoutCommitment>(started().value);
    EXPECT_EQ(without.endsAt, loop.now() + 55 * 60);
    // Even a refused start keeps the typed number.
    host.blocked = "No.";
    model().openLauncher();
    model().sentence().beginEditing(LauncherNumber::work);
    model().sentence().setDraft("50");
    model().startFromPage();
    EXPECT_EQ(model().sentence().value(LauncherNumber::work), 50);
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

}  // namespace
}  // namespace lumivex::launcher::testing
