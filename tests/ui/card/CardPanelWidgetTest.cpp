#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/ui/card/InterventionCardPanel.h"
#include "lumivex/ui/look/LookButton.h"
#include "support/FakeInterventionEngine.h"
#include "ui/UiTestSupport.h"

namespace lumivex::testing {
namespace {

using E = InterventionEffect;

class CardPanelWidgets : public ::testing::Test {
  protected:
    CardPanelWidgets() {
        ui::test::application();
        displays.screenList = {
            ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 30, 1440, 870), true, 1}};
        engine.effectsHandler = [this](const std::vector<InterventionEffect>& effects) {
            presenter.consume(effects);
        };
        presenter.setWindows(&panel);
    }
    ~CardPanelWidgets() override {
        presenter.setWindows(nullptr);
        ui::test::processEvents();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            ui::test::processEvents();
        }
    }
    void raise() {
        const auto context = contextFor("Adult", InterventionPresentationSurface::dadi);
        engine.publishPhase(InterventionPhase::choosing(context));
        presenter.consume({E::presentChoice(context)});
        settle();
    }
    void release() {
        const RecoveryNotice notice{"Adult", RecoveryKind::wrongCall, loop.now() + 300,
                                    InterventionPresentationSurface::dadi};
        engine.publishPhase(InterventionPhase::recovering(notice));
        presenter.consume({E::releaseIntervention("Adult"), E::recoveryPresented(notice)});
        settle();
    }

    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    CatalogLocalizer localizer;
    MemoryLog log;
    SimulatedDisplays displays;
    NotchCountdownSource countdown{loop.clock(), localizer};
    FakeInterventionEngine engine;
    InterventionPresenter presenter{InterventionPresenter::Environment{
        engine, loop, localizer, countdown, [] { return std::optional<std::string>(); }}};
    ui::InterventionCardPanel panel{presenter, displays, loop, localizer, log};
};

TEST_F(CardPanelWidgets, PanelSitsTopRightAndShrinksWithItsTopEdgeKept) {
    raise();
    ASSERT_TRUE(panel.window());
    const QRect first = panel.window()->geometry();
    EXPECT_EQ(first.width(), 522);
    EXPECT_EQ(first.right() + 1, 1440 - 24);
    EXPECT_EQ(first.top(), 30 + 24);
    EXPECT_GE(first.height(), 390);
    const auto flags = panel.window()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::Tool));

    release();
    const QRect released = panel.window()->geometry();
    EXPECT_EQ(released.top(), first.top());
    EXPECT_LT(released.height(), first.height());
    EXPECT_GE(released.height(), 250);

    engine.publishPhase(InterventionPhase::watching());
    presenter.consume({});
    presenter.finish();
    settle();
    EXPECT_FALSE(panel.window());
    EXPECT_TRUE(log.contains("dadi teardown: compact panel"));
}

TEST_F(CardPanelWidgets, EscapeIsRefusedAndReturnLeaves) {
    raise();
    auto* window = panel.window();
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(presenter.escapeRefused());
    EXPECT_TRUE(engine.actions.empty());
    auto* hint = window->findChild<QWidget*>("card.escapeHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());

    // The breath gate: disabled and counting, open after four seconds.
    auto* go = panel.view()->continueButton();
    panel.view()->refreshGate();
    EXPECT_FALSE(go->isEnabled());
    EXPECT_EQ(go->text(), "Breathe \u2014 continue in 4");
    loop.advance(4);
    panel.view()->refreshGate();
    EXPECT_TRUE(go->isEnabled());
    EXPECT_EQ(go->text(), "Continue for 10 minutes");

    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::Leave>());
}

// The face on show (a face replaced is hidden until it is deleted).
QWidget* shownFace(QWidget* window) {
    for (auto* face : window->findChildren<QWidget*>("card.face")) {
        if (face->isVisible()) return face;
    }
    return nullptr;
}

QString spoken(QWidget* widget, QAccessible::Text text = QAccessible::Name) {
    QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(widget);
    return ax ? ax->text(text) : QStringLiteral("<no interface>");
}

TEST_F(CardPanelWidgets, EachFaceIsOneContainerNamedByItsSummary) {
    raise();
    auto* window = panel.window();
    auto* face = shownFace(window);
    ASSERT_TRUE(face);
    EXPECT_EQ(spoken(face), "A moment of choice. Is Adult helping with what you meant to do?");

    // The reason card has its own, with the length spelled out as its title says it.
    loop.advance(4);
    presenter.requestIntent();
    settle();
    face = shownFace(window);
    ASSERT_TRUE(face);
    EXPECT_EQ(spoken(face),
              "Continue intentionally with Adult. Ten minutes \u2014 then back to what?");
    auto* field = window->findChild<QLineEdit*>("card.reason");
    ASSERT_TRUE(field);
    EXPECT_EQ(spoken(field), "Reason for continuing");

    // An empty reason is refused aloud.
    engine.reply = [](const InterventionAction&) {
        return std::vector<InterventionEffect>{E::intentRequired("Adult")};
    };
    presenter.continueIntentionally();
    settle();
    auto* refusal = window->findChild<QWidget*>("card.validation");
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(spoken(refusal).startsWith("Reason required. ")) << spoken(refusal).toStdString();

    release();
    face = shownFace(window);
    ASSERT_TRUE(face);
    EXPECT_TRUE(spoken(face).startsWith("Released.")) << spoken(face).toStdString();
}

// The card in a window that does not take Escape itself: Escape releases a choice or reason
// card and finishes a terminal one, and goes no further. Keys of other windows pass.
TEST_F(CardPanelWidgets, ACardOutsideItsPanelTakesEscapeItself) {
    raise();
    QWidget host;
    host.resize(540, 420);
    auto* card = new ui::InterventionSurfaceView(presenter, localizer, loop, &host);
    card->setGeometry(host.rect());
    host.show();
    QWidget other;
    other.show();
    settle();

    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(engine.actions.empty());
    QTest::keyClick(&host, Qt::Key_A);
    EXPECT_TRUE(engine.actions.empty());

    QTest::keyClick(&host, Qt::Key_Escape);
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::ManualRecovery>());
    EXPECT_FALSE(presenter.escapeRefused());

    release();
    engine.actions.clear();
    QTest::keyClick(&host, Qt::Key_Escape);
    ASSERT_EQ(engine.actions.size(), 1u);
    EXPECT_TRUE(engine.actions[0].as<InterventionAction::RecoveryFinished>());

    // In its own panel the card leaves Escape to the panel, which refuses it on a choice.
    engine.actions.clear();
    raise();
    QTest::keyClick(panel.window(), Qt::Key_Escape);
    EXPECT_TRUE(engine.actions.empty());
    EXPECT_TRUE(presenter.escapeRefused());
}

TEST_F(CardPanelWidgets, TheRingIsHiddenAndThePillIsOneElement) {
    raise();
    auto* face = shownFace(panel.window());
    ASSERT_TRUE(face);
    QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(face);
    ASSERT_TRUE(ax);
    ASSERT_GE(ax->childCount(), 2);
    // First the ring, a decoration; then the pill, read as its name alone.
    QAccessibleInterface* ring = ax->child(0);
    EXPECT_TRUE(ring->state().invisible);
    EXPECT_EQ(ring->text(QAccessible::Name), "");
    EXPECT_EQ(ring->childCount(), 0);
    QAccessibleInterface* pill = ax->child(1);
    EXPECT_FALSE(pill->state().invisible);
    EXPECT_EQ(pill->text(QAccessible::Name), "Adult");
    EXPECT_EQ(pill->childCount(), 0);
}

}  // namespace
}  // namespace lumivex::testing
