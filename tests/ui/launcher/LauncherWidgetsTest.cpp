#include <gtest/gtest.h>

#include <QAccessible>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "lumivex/model/Intent.h"
#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/ui/launcher/EditableNumber.h"
#include "lumivex/ui/launcher/HeadingBox.h"
#include "lumivex/ui/launcher/LauncherColumn.h"
#include "lumivex/ui/launcher/ModeRowView.h"
#include "lumivex/ui/launcher/MotionOverlay.h"
#include "lumivex/ui/launcher/QuietLink.h"
#include "lumivex/ui/launcher/RunningLinksRow.h"
#include "lumivex/ui/launcher/StatusControls.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/QtMainLoop.h"
#include "present/launcher/LauncherFixture.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui::launcher {
namespace {

using lumivex::launcher::LauncherNumber;
using lumivex::launcher::testing::modeNamed;

// The launcher's widgets over the model, the fake host and Qt's loop on the virtual clock.
class LauncherWidgets : public lumivex::launcher::testing::LauncherTest {
  protected:
    MainLoop& modelLoop() override { return qtLoop; }

    void SetUp() override {
        LauncherTest::SetUp();
        const Date t = Date::fromReference(700'000'000);
        useModes({modeNamed("Work", {"Social Media"}, {25, 5, 4, false}, t + 9),
                  modeNamed("R&D <b>lab</b>", {}, {}, t + 8), modeNamed("b", {}, {}, t + 7),
                  modeNamed("c", {}, {}, t + 6), modeNamed("Q&A", {}, {}, t + 5),
                  modeNamed("e", {}, {}, t + 4)},
                 "Work");
    }
    void TearDown() override {
        window.reset();
        LauncherTest::TearDown();
    }

    LauncherColumn& column() {
        if (!column_) {
            window = std::make_unique<QWidget>();
            column_ = new LauncherColumn(model(), qtLoop, window.get());
            column_->setWidths(440, 1120);
            window->resize(480, 760);
            window->show();
            QApplication::setActiveWindow(window.get());
            test::processEvents();
        }
        return *column_;
    }
    void settle() { test::processEvents(4); }

    bool app = (test::application(), true);
    QtMainLoop qtLoop{loop.clock()};
    std::unique_ptr<QWidget> window;

  private:
    LauncherColumn* column_ = nullptr;
};

TEST_F(LauncherWidgets, NamesFromDataAreShownAsTheyAre) {
    model().openLauncher();
    column();
    settle();
    // A row's name is drawn, not parsed; its accessible name keeps the "&".
    EXPECT_EQ(column().modeRows()[0]->accessibleName(), "R&D <b>lab</b> Focus");
    // In the more menu "&" stays a character: the title doubles it so Qt marks no mnemonic.
    auto* menu = column().moreButton()->menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Q&&A");
    EXPECT_TRUE(menu->actions()[0]->shortcut().isEmpty());
    EXPECT_EQ(column().moreButton()->accessibleName(), QString::fromUtf8("2 more\xE2\x80\xA6"));

    intent().selectMode("R&D <b>lab</b>", loop.now());
    settle();
    EXPECT_EQ(column().headingLabel()->text(), "R&D <b>lab</b>");
    EXPECT_EQ(column().headingLabel()->textFormat(), Qt::PlainText);
}

TEST_F(LauncherWidgets, ALongNameShrinksToFitButNoFurtherThanSixTenths) {
    column();
    // Fonts are sized in points, which are device-independent pixels here, fractions kept.
    const auto sizeOf = [&](const std::string& name) {
        intent().renameMode("Work", name);
        settle();
        return ui::designSize(column().headingLabel()->font());
    };
    // The sizes are the presenter's for the column's pane (1120 points wide here).
    const double full = lumivex::launcher::headingSize(lumivex::launcher::widthFactor(1120));
    const double floor = lumivex::launcher::kHeadingShrinkFloor * full;
    EXPECT_NEAR(sizeOf("Work"), full, 1e-6);
    const double longer = sizeOf("Quarterly planning and research");
    EXPECT_LT(longer, full);
    EXPECT_GE(longer, floor - 1e-6);
    EXPECT_NEAR(sizeOf(std::string(200, 'W')), floor, 1e-6);
    // A narrower pane sets a smaller heading, and the same name fits it at the same floor.
    column().setWidths(440, 560);
    EXPECT_NEAR(sizeOf("Work"), lumivex::launcher::headingSize(0), 1e-6);
    EXPECT_LT(lumivex::launcher::headingSize(0), full);
}

TEST_F(LauncherWidgets, HiddenModesInTheMenuSelect) {
    model().openLauncher();
    column();
    settle();
    column().moreButton()->menu()->actions()[1]->trigger();
    EXPECT_EQ(intent().activeModeID(), "e");
}

TEST_F(LauncherWidgets, ClickingARowSelectsItAndArrowsMoveAmongRows) {
    shell.moonHasFocus = true;
    model().openLauncher();
    column();
    settle();
    ASSERT_EQ(column().modeRows().size(), 3u);
    EXPECT_TRUE(column().modeRows()[0]->hasFocus());
    QTest::keyClick(column().modeRows()[0], Qt::Key_Down);
    settle();
    EXPECT_EQ(model().focusedModeID(), "b");
    EXPECT_TRUE(column().modeRows()[1]->hasFocus());
    QTest::mouseClick(column().modeRows()[2], Qt::LeftButton);
    settle();
    EXPECT_EQ(intent().activeModeID(), "c");
}

TEST_F(LauncherWidgets, ASelectedNameTravelsToTheHeadingAndThePreviousOneToItsRow) {
    model().openLauncher();
    column();
    settle();
    auto* overlay = column().motionOverlay();
    auto headingAlpha = [this] {
        return column().headingLabel()->palette().color(QPalette::WindowText).alpha();
    };
    auto rowNamed = [this](const std::string& id) -> ModeRowView* {
        for (auto* row : column().modeRows())
            if (row->modeID() == id) return row;
        return nullptr;
    };
    auto advance = [this](double seconds) {
        loop.virtualClock().advance(seconds);
        qtLoop.recheck();
        settle();
    };
    const QRectF rowName = column().modeRows()[1]->nameRect().translated(
        QPointF(column().modeRows()[1]->mapTo(&column(), QPoint(0, 0))));
    QTest::mouseClick(column().modeRows()[1], Qt::LeftButton);  // "b"
    settle();
    advance(0.14);
    ASSERT_TRUE(overlay->isVisible());
    ASSERT_EQ(overlay->flights().size(), 2u);
    const auto& up = overlay->flights()[0];
    ASSERT_TRUE(up.from && up.to);
    EXPECT_EQ(up.to->text, "b");
    EXPECT_EQ(up.from->rect, rowName);
    // Half way its centre stands between the row and the heading, and its height between theirs.
    const QRectF mid = MotionOverlay::rectAt(up, overlay->progress());
    EXPECT_NEAR(overlay->progress(), 0.5, 0.05);
    EXPECT_LT(mid.center().y(), rowName.center().y());
    EXPECT_GT(mid.center().y(), up.to->rect.center().y());
    EXPECT_GT(mid.height(), rowName.height());
    // The landing names hide while their travelling copies stand in.
    EXPECT_EQ(headingAlpha(), 0);
    EXPECT_EQ(overlay->flights()[1].to->text, "Work");
    ASSERT_NE(rowNamed("Work"), nullptr);
    EXPECT_TRUE(rowNamed("Work")->nameHidden());

    advance(0.2);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(headingAlpha(), 255);
    EXPECT_FALSE(rowNamed("Work")->nameHidden());

    // Under Reduce Motion nothing travels: the heading fades from one name to the other.
    setReduceMotion(window.get(), true);
    column().refresh();
    QTest::mouseClick(rowNamed("c"), Qt::LeftButton);
    settle();
    advance(0.1);
    ASSERT_EQ(overlay->flights().size(), 2u);
    EXPECT_FALSE(overlay->flights()[0].to);
    EXPECT_EQ(overlay->flights()[0].from->text, "b");
    EXPECT_FALSE(overlay->flights()[1].from);
    EXPECT_EQ(overlay->flights()[1].to->text, "c");
    EXPECT_FALSE(rowNamed("b")->nameHidden());
    advance(0.11);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(LauncherWidgets, StartingAFocusFadesTheLauncherOutAndTheReadoutIn) {
    model().openLauncher();
    column();
    settle();
    host.stateValue = AppState::watching;
    host.startedAt = loop.now();
    host.endsAt = loop.now() + 1500;
    host.publish();
    settle();
    loop.virtualClock().advance(0.14);
    qtLoop.recheck();
    settle();
    auto* overlay = column().motionOverlay();
    EXPECT_NEAR(overlay->leavingOpacity(), 0.5, 0.05);
    ASSERT_NE(column().readoutLinks()->parentWidget()->graphicsEffect(), nullptr);
    loop.virtualClock().advance(0.2);
    qtLoop.recheck();
    settle();
    EXPECT_EQ(overlay->leavingOpacity(), 0);
    EXPECT_EQ(column().readoutLinks()->parentWidget()->graphicsEffect(), nullptr);
}

TEST_F(LauncherWidgets, AMouseClickSelectsARowWithoutTakingKeyboardFocus) {
    model().openLauncher();
    column();
    settle();
    QTest::mouseClick(column().modeRows()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(intent().activeModeID(), "b");
    // Keyboard focus follows a selection only when it was there: no row is left lit.
    EXPECT_EQ(model().focusedModeID(), std::nullopt);
    for (const auto& row : model().modeRows()) EXPECT_FALSE(row.lit);
    // Links, like rows, take focus from the keyboard only.
    EXPECT_EQ(column().editModesLink()->focusPolicy(), Qt::TabFocus);
}

TEST_F(LauncherWidgets, TypingANumberThenReturnKeepsItAndEscapePutsItBack) {
    model().openLauncher();
    column();
    settle();
    auto* rounds = column().number(LauncherNumber::rounds);
    QTest::mouseClick(rounds, Qt::LeftButton);
    settle();
    ASSERT_TRUE(rounds->field()->isVisible());
    EXPECT_EQ(rounds->field()->objectName(), "ax.rounds.field");
    rounds->field()->selectAll();
    QTest::keyClicks(rounds->field(), "2");
    QTest::keyClick(rounds->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model().sentence().value(LauncherNumber::rounds), 2);
    EXPECT_EQ(model().sentence().editing(), std::nullopt);
    EXPECT_FALSE(rounds->field()->isVisible());
    // Focus stays on the number that was typed, not the next one along.
    EXPECT_TRUE(rounds->hasFocus());
    EXPECT_FALSE(column().number(LauncherNumber::work)->hasFocus());

    auto* work = column().number(LauncherNumber::work);
    QTest::mouseClick(work, Qt::LeftButton);
    settle();
    work->field()->selectAll();
    QTest::keyClicks(work->field(), "90");
    QTest::keyClick(work->field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(model().sentence().value(LauncherNumber::work), 25);
    EXPECT_TRUE(model().isOpen());
}

TEST_F(LauncherWidgets, DraggingANumberStepsItAndArrowsStepIt) {
    model().openLauncher();
    column();
    settle();
    auto* work = column().number(LauncherNumber::work);
    const QPoint start(work->width() / 2, work->height() / 2);
    QTest::mousePress(work, Qt::LeftButton, {}, start);
    QTest::mouseMove(work, start + QPoint(17, 0));
    QTest::mouseRelease(work, Qt::LeftButton, {}, start + QPoint(17, 0));
    settle();
    EXPECT_EQ(model().sentence().value(LauncherNumber::work), 35);
    EXPECT_EQ(model().sentence().editing(), std::nullopt);  // a drag is not a click

    work->setFocus(Qt::TabFocusReason);
    QTest::keyClick(work, Qt::Key_Down);
    EXPECT_EQ(model().sentence().value(LauncherNumber::work), 30);
}

TEST_F(LauncherWidgets, TheScreenReaderAdjustsANumberAndTypesItByDefault) {
    model().openLauncher();
    column();
    settle();
    auto* accessible = QAccessible::queryAccessibleInterface(column().number(LauncherNumber::rest));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Rest minutes");
    EXPECT_EQ(accessible->text(QAccessible::Value), "5");
    auto* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(model().sentence().value(LauncherNumber::rest), 10);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(model().sentence().value(LauncherNumber::rest), 0);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model().sentence().editing(), LauncherNumber::rest);
}

TEST_F(LauncherWidgets, TheHeadingIsOneElementWithARulesAction) {
    model().openLauncher();
    column();
    settle();
    auto* accessible = QAccessible::queryAccessibleInterface(column().heading());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Work Focus");
    EXPECT_EQ(accessible->text(QAccessible::Value), "Selected");
    // Read here after the name: the value, then the hint.
    EXPECT_EQ(accessible->text(QAccessible::Description),
              "Selected, Interrupts social \xC2\xB7 adult");
    accessible->actionInterface()->doAction("Rules");
    EXPECT_EQ(shell.rulesOpened, 1);
    EXPECT_FALSE(model().isOpen());
}

TEST_F(LauncherWidgets, StartAndReturnInTheTaskStartTheFocus) {
    model().openLauncher();
    column();
    settle();
    QTest::keyClicks(column().taskField(), "Essay");
    EXPECT_EQ(model().task(), "Essay");
    QTest::keyClick(column().taskField(), Qt::Key_Return);
    ASSERT_EQ(host.commands.size(), 1u);

    model().openLauncher();
    settle();
    host.blocked = "Pick something first.";
    QTest::mouseClick(column().startButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(host.commands.size(), 1u);
    EXPECT_TRUE(column().messageLabel()->isVisible());
    EXPECT_EQ(column().messageLabel()->text(), "Pick something first.");
}

TEST_F(LauncherWidgets, ClosingWithFocusInsideLeavesItNowhereUnlessItGoesToTheMoon) {
    model().openLauncher();
    column();
    // Home hides the column once the launcher closes; a control after it could catch the focus.
    auto* next = new QPushButton("next", window.get());
    next->show();
    auto hideWhenClosed =
        model().changed().subscribe([this](Change) { column().setVisible(model().isOpen()); });
    settle();
    column().taskField()->setFocus();
    QTest::keyClicks(column().taskField(), "Essay");
    QTest::keyClick(column().taskField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_FALSE(next->hasFocus());
    EXPECT_EQ(shell.moonFocusGiven, 0);
}

TEST_F(LauncherWidgets, TheReadoutsLinksActOnTheRunningFocus) {
    host.stateValue = AppState::watching;
    host.cycle = FocusCycleState{
        {25, 5, 4, false}, 2, FocusIntervalKind::work(loop.now() + 600), loop.now() - 900};
    model().openLauncher();
    column();
    settle();
    const auto links = column().readoutLinks()->links();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0]->title(), "Rest now");
    EXPECT_EQ(links[2]->objectName(), "ax.endFocus");
    EXPECT_NE(links[0]->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(links[1], Qt::LeftButton);
    links[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(links[2], Qt::Key_Space);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"extendFocus", "endGuard"}));
}

// Return and Enter act on the launcher's links and its Start as a click does; a mode row and a
// number keep their own Return.
TEST_F(LauncherWidgets, ReturnAndEnterActOnTheFocusedLinksAndStart) {
    host.stateValue = AppState::watching;
    host.cycle = FocusCycleState{
        {25, 5, 4, false}, 2, FocusIntervalKind::work(loop.now() + 600), loop.now() - 900};
    model().openLauncher();
    column();
    settle();
    const auto links = column().readoutLinks()->links();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_TRUE(test::keyActs(links[1], Qt::Key_Return));
    EXPECT_TRUE(test::keyActs(links[2], Qt::Key_Enter));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"extendFocus", "endGuard"}));
}

// Pause and Resume change the row's links, the pressed one among them: the keyboard goes to the
// link made in its place, and Tab goes on from there.
TEST_F(LauncherWidgets, TheKeyboardGoesToTheLinkThatTakesThePressedOnesPlace) {
    host.stateValue = AppState::watching;
    host.cycle = FocusCycleState{
        {25, 5, 4, false}, 2, FocusIntervalKind::work(loop.now() + 600), loop.now() - 900};
    window = std::make_unique<QWidget>();
    auto* controls = new StatusControls(model(), qtLoop, window.get());
    window->resize(600, 60);
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
    struct Case {
        Qt::Key key;
        const char* call;
        AppState after;
        const char* inItsPlace;
    };
    for (const Case& c : {Case{Qt::Key_Return, "pause", AppState::paused, "Resume"},
                          Case{Qt::Key_Space, "resume", AppState::watching, "Pause"},
                          Case{Qt::Key_Space, "pause", AppState::paused, "Resume"},
                          Case{Qt::Key_Return, "resume", AppState::watching, "Pause"}}) {
        SCOPED_TRACE(c.inItsPlace);
        auto* pressed = controls->row()->links().at(0);
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), pressed);
        host.calls.clear();
        QTest::keyClick(pressed, c.key);
        ASSERT_EQ(host.calls, std::vector<std::string>{c.call});
        // The engine answers; the row is made again while the pressed link is still there.
        host.stateValue = c.after;
        host.pausedUntilValue.reset();
        if (c.after == AppState::paused) host.pausedUntilValue = loop.now() + 300;
        host.publish();
        settle();
        const auto links = controls->row()->links();
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0]->title(), c.inItsPlace);
        EXPECT_EQ(QApplication::focusWidget(), links[0]);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), links[1]);
        EXPECT_EQ(links[1]->title(), "End Focus");
    }
}

TEST_F(LauncherWidgets, BlockEdgeMinutesOnTheClosedPageAreTypedAndAnswered) {
    host.stateValue = AppState::watching;
    host.cycle = FocusCycleState{{25, 5, 4, false},
                                 2,
                                 FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork),
                                 loop.now()};
    window = std::make_unique<QWidget>();
    auto* controls = new StatusControls(model(), qtLoop, window.get());
    window->resize(600, 60);
    window->show();
    settle();
    const auto numbers = controls->row()->numbers();
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0]->objectName(), "ax.boundary.rest");
    EXPECT_NE(numbers[0]->focusPolicy(), Qt::NoFocus);  // the launcher is closed
    // Home places the row centred at its natural width.
    const QSize natural = controls->sizeHint();
    controls->setGeometry(300 - natural.width() / 2, 10, natural.width(), natural.height());
    const int centre = controls->geometry().center().x();
    QTest::mouseClick(numbers[0], Qt::LeftButton);
    settle();
    ASSERT_TRUE(numbers[0]->field()->isVisible());
    // The wider typing field widens the row about its centre; nothing overlaps.
    EXPECT_GT(controls->width(), natural.width());
    EXPECT_EQ(controls->width(), controls->sizeHint().width());
    EXPECT_NEAR(controls->geometry().center().x(), centre, 1);
    auto* row = controls->row();
    EXPECT_GE(row->links()[1]->mapTo(row, QPoint(0, 0)).x(),
              numbers[0]->mapTo(row, QPoint(numbers[0]->width(), 0)).x());
    numbers[0]->field()->selectAll();
    QTest::keyClicks(numbers[0]->field(), "45");
    // Answering while the minutes are typed answers with them, clamped.
    QTest::mouseClick(controls->row()->links()[0], Qt::LeftButton);
    ASSERT_EQ(host.answers.size(), 1u);
    EXPECT_EQ(host.answers[0].offer.kind, FocusBoundaryOffer::Kind::rest);
    EXPECT_EQ(host.answers[0].draftThen.at(FocusBoundaryOffer::Kind::rest), 30);
}

TEST_F(LauncherWidgets, EachPagesLinksTakeFocusOnlyWhileThatPageShows) {
    host.stateValue = AppState::paused;
    column();
    auto* controls = new StatusControls(model(), qtLoop, window.get());
    settle();
    const auto closedPage = controls->row()->links();
    ASSERT_EQ(closedPage.size(), 2u);
    EXPECT_EQ(closedPage[0]->title(), "Resume");
    for (auto* link : closedPage) EXPECT_NE(link->focusPolicy(), Qt::NoFocus);
    for (auto* link : column().readoutLinks()->links()) EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);

    model().openLauncher();
    settle();
    for (auto* link : controls->row()->links()) EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
    const auto launcherPage = column().readoutLinks()->links();
    ASSERT_EQ(launcherPage.size(), 2u);
    EXPECT_EQ(launcherPage[0]->title(), "Resume Focus");
    for (auto* link : launcherPage) EXPECT_NE(link->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace lumivex::ui::launcher
