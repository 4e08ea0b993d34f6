#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/ui/card/InterventionCardPanel.h"
#include "lumivex/ui/look/LookButton.h"
#include "present/support/FakeInterventionEngine.h"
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

}  // namespace
}  // namespace lumivex::testing
