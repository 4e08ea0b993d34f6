#include <gtest/gtest.h>

#include "lumivex/model/Intent.h"
#include "tests/present/launcher/LauncherFixture.h"

namespace lumivex::launcher::testing {
namespace {

class LauncherOpening : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        const Date t = Date::fromReference(700'000'000);
        useModes({modeNamed("a", {}, {}, t + 3), modeNamed("b", {}, {}, t + 2),
                  modeNamed("c", {}, {}, t + 1)},
                 "a");
    }
};

TEST_F(LauncherOpening, AChoiceOnTheVeilOrNotchRefusesTheLauncher) {
    host.offDoor = true;
    model().openLauncher();
    EXPECT_FALSE(model().isOpen());
    EXPECT_EQ(shell.demonstrationsEnded, 0);
    EXPECT_FALSE(defaults.contains(LauncherModel::kLauncherOpenedKey));
    host.offDoor = false;
    model().openLauncher();
    EXPECT_TRUE(model().isOpen());
    EXPECT_EQ(shell.demonstrationsEnded, 1);
}

TEST_F(LauncherOpening, TheFirstOpeningIsRememberedOnce) {
    EXPECT_FALSE(model().launcherOpened());
    int writes = 0;
    auto watch =
        defaults.onChange(std::string(LauncherModel::kLauncherOpenedKey), [&] { ++writes; });
    model().openLauncher();
    model().closeLauncher(true);
    model().openLauncher();
    EXPECT_TRUE(model().launcherOpened());
    EXPECT_EQ(defaults.boolean(LauncherModel::kLauncherOpenedKey), true);
    EXPECT_EQ(writes, 1);
}

TEST_F(LauncherOpening, KeyboardOpeningFocusesTheFirstRowAndClosingReturnsToTheMoon) {
    shell.moonHasFocus = true;
    model().openLauncher();
    EXPECT_TRUE(model().openedFromKeyboard());
    EXPECT_EQ(model().focusedModeID(), "b");
    shell.moonHasFocus = false;
    model().closeLauncher(false);
    EXPECT_FALSE(model().lastChangeAnimated());
    EXPECT_EQ(model().focusedModeID(), std::nullopt);
    EXPECT_EQ(shell.moonFocusGiven, 1);
    EXPECT_EQ(shell.recordInfoClosed, 1);
}

TEST_F(LauncherOpening, ClickOpeningReturnsFocusToTheMoonOnlyWhenARowTookIt) {
    model().openLauncher();
    EXPECT_EQ(model().focusedModeID(), std::nullopt);
    model().closeLauncher(true);
    EXPECT_EQ(shell.moonFocusGiven, 0);

    model().openLauncher();
    model().setFocusedModeID("c");
    model().closeLauncher(true);
    EXPECT_EQ(shell.moonFocusGiven, 1);
    // Closing a closed launcher still ends the demonstration, and nothing else.
    const int ended = shell.demonstrationsEnded;
    model().closeLauncher(true);
    EXPECT_EQ(shell.demonstrationsEnded, ended + 1);
    EXPECT_EQ(shell.moonFocusGiven, 1);
}

TEST_F(LauncherOpening, ArrowsStopAtTheEndsAndStartAtTheFirstRow) {
    model().openLauncher();
    model().moveCandidate(-1);
    EXPECT_EQ(model().focusedModeID(), "b");
    model().moveCandidate(1);
    EXPECT_EQ(model().focusedModeID(), "c");
    model().moveCandidate(1);
    EXPECT_EQ(model().focusedModeID(), "c");
    model().moveCandidate(-5);
    EXPECT_EQ(model().focusedModeID(), "b");
    // A focus outside the rows starts again at the first one.
    model().setFocusedModeID("gone");
    model().moveCandidate(1);
    EXPECT_EQ(model().focusedModeID(), "b");

    host.stateValue = AppState::paused;
    model().moveCandidate(1);
    EXPECT_EQ(model().focusedModeID(), "b");
}

TEST_F(LauncherOpening, SelectingTheFocusedRowHandsFocusToThePreviousMode) {
    model().openLauncher();
    model().setFocusedModeID("c");
    model().setHoveredModeID("c");
    model().select("c");
    EXPECT_EQ(intent().activeModeID(), "c");
    EXPECT_EQ(intent().activeMode().lastUsedAt, loop.now());
    EXPECT_EQ(model().focusedModeID(), "a");
    EXPECT_EQ(model().hoveredModeID(), std::nullopt);
    // The newly selected mode left the list; the previous one is first, as most recent after it.
    const auto rows = model().modeRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "a");

    // Selecting a row that does not hold focus leaves focus where it was.
    model().select("b");
    EXPECT_EQ(model().focusedModeID(), "a");
}

TEST_F(LauncherOpening, RowsLightWithHoverOrFocusAndShowTheContract) {
    model().openLauncher();
    model().setHoveredModeID("c");
    auto rows = model().modeRows();
    EXPECT_FALSE(rows[0].lit);
    // Always on starts with Adult, which every mode interrupts.
    EXPECT_EQ(rows[0].detail, "adult only");
    EXPECT_TRUE(rows[1].lit);
    EXPECT_EQ(rows[1].detail, "Interrupts adult");
    EXPECT_EQ(rows[1].accessibleLabel, "c Focus");
    // Leaving another row keeps the hover.
    model().leaveModeRow("b");
    EXPECT_EQ(model().hoveredModeID(), "c");
    model().leaveModeRow("c");
    EXPECT_EQ(model().hoveredModeID(), std::nullopt);
}

TEST_F(LauncherOpening, EscapeEndsTypingFirstThenClosesTheLauncher) {
    model().openLauncher();
    model().sentence().beginEditing(LauncherNumber::work);
    model().sentence().setDraft("50");
    EXPECT_TRUE(model().escape());
    EXPECT_EQ(model().sentence().editing(), std::nullopt);
    EXPECT_TRUE(model().isOpen());
    EXPECT_EQ(model().sentence().value(LauncherNumber::work), 25);  // nothing committed
    EXPECT_TRUE(model().escape());
    EXPECT_FALSE(model().isOpen());
    EXPECT_FALSE(model().escape());
}

TEST_F(LauncherOpening, OneModeOnlyLeavesNoRowToFocus) {
    useModes({modeNamed("solo")}, "solo");
    shell.moonHasFocus = true;
    model().openLauncher();
    EXPECT_EQ(model().focusedModeID(), std::nullopt);
    model().setFocusedModeID("stale");
    model().moveCandidate(1);
    EXPECT_EQ(model().focusedModeID(), std::nullopt);
    EXPECT_TRUE(model().modeRows().empty());
    EXPECT_EQ(model().moreLabel(), std::nullopt);
    EXPECT_TRUE(model().escape());
    EXPECT_EQ(shell.moonFocusGiven, 1);
}

TEST_F(LauncherOpening, HeadingNamesTheRunningFocusAndDropsTheRulesLinkWhileItRuns) {
    EXPECT_EQ(model().headingName(), "a");
    EXPECT_EQ(model().contractLink(), "Rules");
    host.current = "Writing";
    EXPECT_EQ(model().headingName(), "a");  // the host's name only while a Focus runs
    host.stateValue = AppState::watching;
    EXPECT_EQ(model().headingName(), "Writing");
    EXPECT_EQ(model().contractLink(), std::nullopt);
    host.current.reset();
    EXPECT_EQ(model().headingName(), "a");
}

TEST_F(LauncherOpening, EngineStateChangesCloseTheLauncher) {
    model().openLauncher();
    host.publish();  // nothing changed
    EXPECT_TRUE(model().isOpen());
    host.stateValue = AppState::watching;
    host.publish();
    EXPECT_FALSE(model().isOpen());
    EXPECT_TRUE(model().lastChangeAnimated());
}

TEST_F(LauncherOpening, AChoiceOffTheDoorClosesTheLauncherAtOnce) {
    model().openLauncher();
    host.offDoor = true;
    host.publish();
    EXPECT_FALSE(model().isOpen());
    EXPECT_FALSE(model().lastChangeAnimated());
}

TEST_F(LauncherOpening, RulesLinksCloseTheLauncherThenOpenRules) {
    model().openLauncher();
    model().openRules();
    EXPECT_FALSE(model().isOpen());
    EXPECT_EQ(shell.rulesOpened, 1);
}

TEST_F(LauncherOpening, IntentChangesAreToldOnTheNextTurnOnce) {
    int told = 0;
    auto watch = model().changed().subscribe([&](Change c) { told += c == Change::state; });
    intent().setPolicy(CategoryPolicy::interrupt, "Adult", "b");
    intent().setPolicy(CategoryPolicy::interrupt, "Sports", "b");
    EXPECT_EQ(told, 0);
    loop.runUntilIdle();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(model().modeRows()[0].detail, "two categories");
}

TEST_F(LauncherOpening, TheReadoutTicksEverySecondOnlyWhileOpenAndRunning) {
    int ticks = 0;
    auto watch = model().changed().subscribe([&](Change c) { ticks += c == Change::clock; });
    model().openLauncher();
    loop.advance(5);
    EXPECT_EQ(ticks, 0);
    host.stateValue = AppState::watching;
    host.publish();  // closes the launcher
    model().openLauncher();
    loop.advance(3);
    EXPECT_EQ(ticks, 3);
    model().closeLauncher(true);
    loop.advance(3);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace lumivex::launcher::testing
