#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <string>

#include "lumivex/ui/look/WheelScrollsView.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

// A page taller than its window, as Rules and Settings are, with a value-holding control in
// the middle of it.
class WheelScrollsViewTest : public ::testing::Test {
  protected:
    WheelScrollsViewTest() {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addSpacing(600);
        combo->addItems({"Nothing · Always on only", "Learning", "Surf"});
        spin->setRange(1, 9);
        spin->setValue(5);
        for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, time, other}) {
            column->addWidget(w);
        }
        column->addSpacing(600);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(400, 300);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        test::processEvents();
        area.verticalScrollBar()->setValue(400);
        other->setFocus();
        test::processEvents();
    }

    // One notch of the wheel, down, over `control`.
    static void wheelDown(QWidget* control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }

    bool app = (test::application(), true);
    QScrollArea area;
    QComboBox* combo = new QComboBox;
    QSpinBox* spin = new QSpinBox;
    QTimeEdit* time = new QTimeEdit(QTime(9, 0));
    QWidget* other = new QSpinBox;  // where the keyboard is while the person scrolls
};

TEST_F(WheelScrollsViewTest, TheWheelScrollsThePageOverAControlWithoutTheKeyboard) {
    ASSERT_TRUE(WheelScrollsView::installed());
    QSignalSpy chosen(combo, &QComboBox::activated);
    const auto valueOf = [this](QWidget* w) -> std::string {
        if (w == combo) return combo->currentText().toStdString();
        if (w == spin) return std::to_string(spin->value());
        return time->time().toString().toStdString();
    };
    for (QWidget* control : std::initializer_list<QWidget*>{combo, spin, time}) {
        SCOPED_TRACE(control->metaObject()->className());
        const std::string before = valueOf(control);
        const int scrolled = area.verticalScrollBar()->value();
        wheelDown(control);
        test::processEvents();
        EXPECT_EQ(valueOf(control), before);
        EXPECT_GT(area.verticalScrollBar()->value(), scrolled);
        EXPECT_FALSE(control->hasFocus());
    }
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(WheelScrollsViewTest, TheControlTheKeyboardIsOnKeepsItsWheel) {
    for (QWidget* control : std::initializer_list<QWidget*>{combo, spin}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        test::processEvents();
        const int scrolled = area.verticalScrollBar()->value();
        wheelDown(control);
        test::processEvents();
        EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
    }
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(spin->value(), 4);  // a turn down steps a number down
}

TEST_F(WheelScrollsViewTest, AWheelTurnDoesNotHandAControlTheKeyboard) {
    for (QWidget* control : std::initializer_list<QWidget*>{combo, spin, time}) {
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->metaObject()->className();
    }
}

}  // namespace
}  // namespace lumivex::ui
