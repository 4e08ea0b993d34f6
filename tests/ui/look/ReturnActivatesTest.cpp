#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "lumivex/ui/look/ReturnActivates.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

// A control that knows no key of its own, as Home's corners and onboarding's tiles are.
class BareButton final : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return {40, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// A control with a Return of its own (the moon, a mode row).
class OwnReturn final : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;
    int returns = 0;
    QSize sizeHint() const override { return {40, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {}
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            ++returns;
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// A view whose own Return is its forward action (an onboarding step).
class StepView final : public QWidget {
  public:
    int forwards = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            ++forwards;
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

class ReturnActivatesTest : public ::testing::Test {
  protected:
    ReturnActivatesTest() {
        auto* layout = new QVBoxLayout(&view);
        for (QWidget* w : std::initializer_list<QWidget*>{bare, own, box, combo, push, field}) {
            layout->addWidget(w);
        }
        combo->addItems({"Never", "After a while"});
        view.show();
        view.activateWindow();
        QApplication::setActiveWindow(&view);
        test::processEvents();
    }
    ~ReturnActivatesTest() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // A press of `key` as the desktop gives it: to the control the keyboard is on.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    bool app = (test::application(), true);
    StepView view;
    BareButton* bare = new BareButton(&view);
    OwnReturn* own = new OwnReturn(&view);
    QCheckBox* box = new QCheckBox("Open at login", &view);
    QComboBox* combo = new QComboBox(&view);
    QPushButton* push = new QPushButton("End Continue", &view);
    QLineEdit* field = new QLineEdit(&view);
};

TEST_F(ReturnActivatesTest, ReturnAndEnterActOnTheFocusedControlAndNotOnTheView) {
    ASSERT_TRUE(ReturnActivates::installed());
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        view.forwards = 0;

        bare->setFocus(Qt::TabFocusReason);
        QSignalSpy bareClicked(bare, &QAbstractButton::clicked);
        press(key, modifiers);
        EXPECT_EQ(bareClicked.count(), 1) << "a button without a key of its own";

        push->setFocus(Qt::TabFocusReason);
        QSignalSpy pushClicked(push, &QAbstractButton::clicked);
        press(key, modifiers);
        EXPECT_EQ(pushClicked.count(), 1) << "a push button outside a dialog";

        box->setFocus(Qt::TabFocusReason);
        const bool wasChecked = box->isChecked();
        press(key, modifiers);
        EXPECT_NE(box->isChecked(), wasChecked) << "a check box toggles, as on Space";

        combo->setFocus(Qt::TabFocusReason);
        press(key, modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), combo->view()->window())
            << "a drop-down opens, as on Space";
        test::closePopups();
        view.activateWindow();
        QApplication::setActiveWindow(&view);
        test::processEvents();

        own->setFocus(Qt::TabFocusReason);
        QSignalSpy ownClicked(own, &QAbstractButton::clicked);
        const int ownBefore = own->returns;
        press(key, modifiers);
        EXPECT_EQ(own->returns, ownBefore + 1) << "a control's own Return stays its own";
        EXPECT_EQ(ownClicked.count(), 0);

        EXPECT_EQ(view.forwards, 0) << "no Return on a control reached the view";

        // A field's Return is the field's, then goes on as before.
        field->setFocus(Qt::TabFocusReason);
        QSignalSpy submitted(field, &QLineEdit::returnPressed);
        press(key, modifiers);
        EXPECT_EQ(submitted.count(), 1);
        EXPECT_EQ(view.forwards, 1);

        // With no control on the keyboard the view's own Return works.
        view.setFocus(Qt::OtherFocusReason);
        press(key, modifiers);
        EXPECT_EQ(view.forwards, 2);
    }
}

// One press, one action: a held Return's repeats do nothing more, on the control or the view;
// Return with a modifier is not the plain key; a press sent to the view itself after one that
// a control answered is the view's.
TEST_F(ReturnActivatesTest, RepeatsModifiersAndLaterPressesAreNotTakenForAClick) {
    bare->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(bare, &QAbstractButton::clicked);
    QTest::keyPress(bare, Qt::Key_Return);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(bare, &repeat);
    }
    QTest::keyRelease(bare, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(view.forwards, 0);

    QTest::keyClick(bare, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 1) << "Ctrl+Return is no click";

    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(view.forwards, 2) << "Ctrl+Return and a press on the view are the view's";

    // A disabled control's Return goes to the view, as its Space goes nowhere.
    bare->setEnabled(false);
    QTest::keyClick(bare, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(view.forwards, 3);
}

// In a dialog Return is the dialog's: with the keyboard on a destructive button that is no default
// of its own, Return presses the dialog's default (Cancel), never the destructive one.
TEST_F(ReturnActivatesTest, InADialogReturnPressesItsDefaultButton) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* erase = new QPushButton("Delete History", &dialog);
    auto* cancel = new QPushButton("Cancel", &dialog);
    layout->addWidget(erase);
    layout->addWidget(cancel);
    erase->setAutoDefault(false);
    cancel->setDefault(true);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    test::processEvents();
    erase->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), erase);
    QSignalSpy erased(erase, &QAbstractButton::clicked);
    QSignalSpy cancelled(cancel, &QAbstractButton::clicked);
    QTest::keyClick(erase, Qt::Key_Return);
    EXPECT_EQ(erased.count(), 0);
    EXPECT_EQ(cancelled.count(), 1);
}

}  // namespace
}  // namespace lumivex::ui
