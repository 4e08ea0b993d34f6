#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "lumivex/ui/look/HoverLift.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

using Theme::Appearance;

class Buttons : public ::testing::Test {
  protected:
    void SetUp() override {
        setAppearance(&window, Appearance::light);
        layout = new QVBoxLayout(&window);
    }
    LookButton* add(LookButton* button) {
        layout->addWidget(button);
        return button;
    }
    void show() {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        test::processEvents();
    }
    bool app = (test::application(), true);
    QWidget window;
    QVBoxLayout* layout = nullptr;
};

TEST_F(Buttons, ReturnAndSpaceActivateAFocusedButton) {
    auto* button = add(new LookButton("Leave"));
    show();
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 3);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 4);
}

TEST_F(Buttons, DisabledButtonsIgnoreKeysAndClicksAndShowTheDisabledLook) {
    auto* button = add(new LookButton("Continue"));
    show();
    button->setFocus(Qt::TabFocusReason);
    button->setEnabled(false);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);

    const ButtonLook look = button->currentLook();
    EXPECT_EQ(look.fill.alpha(), 0);
    EXPECT_EQ(look.borderWidth, 1);
    EXPECT_EQ(look.border, resolve(Theme::rule, Appearance::light));
    EXPECT_EQ(look.text, resolve(Theme::textTer, Appearance::light));
    // Hovering a disabled prime button changes nothing visible.
    const ButtonLook hovered =
        buttonLook(PrimeButtonStyle{}, ButtonState{false, true, false, false}, Appearance::light);
    EXPECT_EQ(hovered.fill, look.fill);
    EXPECT_EQ(hovered.text, look.text);
}

TEST_F(Buttons, FocusRingOnlyWithKeyboardFocus) {
    auto* first = add(new LookButton("First"));
    auto* second = add(new LookButton("Second", SecondaryButtonStyle{}));
    show();
    QTest::mouseClick(first, Qt::LeftButton);
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->showsFocusRing());
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->showsFocusRing());
    second->clearFocus();
    EXPECT_FALSE(second->showsFocusRing());
}

TEST_F(Buttons, HoverChangesOnlyTheFill) {
    auto* prime = add(new LookButton("Prime"));
    auto* secondary = add(new LookButton("Secondary", SecondaryButtonStyle{}));
    show();
    for (LookButton* b : {prime, secondary}) {
        const ButtonLook rest = b->currentLook();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
        EXPECT_TRUE(b->isHovering());
        const ButtonLook hover = b->currentLook();
        EXPECT_NE(hover.fill, rest.fill);
        EXPECT_EQ(hover.borderWidth, rest.borderWidth);
        EXPECT_EQ(hover.border, rest.border);
        EXPECT_EQ(hover.text, rest.text);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b, &leave);
        EXPECT_FALSE(b->isHovering());
    }
    EXPECT_EQ(prime->currentLook().fill, resolve(Theme::primeFill, Appearance::light));
}

TEST(ButtonStyles, SizesFollowTheStyle) {
    test::application();
    struct Case {
        ButtonStyle style;
        double label;
        double width;
        double height;
    };
    const Case cases[] = {
        {PrimeButtonStyle{ButtonSize::standard}, 50, 50 + 44, 44},
        {PrimeButtonStyle{ButtonSize::notice}, 50, 50 + 56, 54},
        {PrimeButtonStyle{ButtonSize::standard, std::nullopt, std::nullopt, 200.0}, 30, 200, 44},
        {PrimeButtonStyle{ButtonSize::standard, 120.0, std::nullopt, 200.0}, 300, 120, 44},
        {PrimeButtonStyle{ButtonSize::notice, std::nullopt, 46.0, std::nullopt}, 10, 66, 46},
        {SecondaryButtonStyle{ButtonSize::notice}, 40, 40 + 56, 54},
        {SecondaryButtonStyle{ButtonSize::standard}, 40, 40 + 44, 44},
    };
    for (const auto& c : cases) {
        const QSizeF s = buttonSize(c.style, c.label);
        EXPECT_DOUBLE_EQ(s.width(), c.width);
        EXPECT_DOUBLE_EQ(s.height(), c.height);
    }
    PrimaryAction action(
        "Start", [] {}, 240);
    EXPECT_EQ(action.sizeHint(), QSize(240, 46));
}

TEST(ButtonStyles, PressShrinksExceptUnderReduceMotionAndSecondaryKeepsItsBorder) {
    test::application();
    for (const ButtonStyle& style :
         {ButtonStyle{PrimeButtonStyle{}}, ButtonStyle{SecondaryButtonStyle{}}}) {
        EXPECT_DOUBLE_EQ(buttonLook(style, {true, false, true, false}, Appearance::dark).scale,
                         0.97);
        EXPECT_DOUBLE_EQ(buttonLook(style, {true, false, true, true}, Appearance::dark).scale, 1.0);
        EXPECT_DOUBLE_EQ(buttonLook(style, {true, false, false, false}, Appearance::dark).scale,
                         1.0);
    }
    const auto rest =
        buttonLook(SecondaryButtonStyle{}, {true, false, false, false}, Appearance::dark);
    const auto hover =
        buttonLook(SecondaryButtonStyle{}, {true, true, false, false}, Appearance::dark);
    EXPECT_EQ(rest.borderWidth, 1);
    EXPECT_EQ(hover.borderWidth, 1);
    EXPECT_EQ(rest.border, resolve(Theme::secondaryLine, Appearance::dark));
    EXPECT_EQ(rest.fill.alpha(), 0);
    EXPECT_EQ(hover.fill, resolve(Theme::hoverFill, Appearance::dark));
    EXPECT_EQ(rest.text, resolve(Theme::textPri, Appearance::dark));
}

TEST(ButtonStyles, PrimaryActionCallsItsActionAndIsNamedByItsTitle) {
    test::application();
    int calls = 0;
    PrimaryAction action(
        "Begin focus", [&] { ++calls; }, 200);
    action.setAccessibleDescription("Starts the chosen Focus");
    QTest::mouseClick(&action, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&action);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Begin focus");
    EXPECT_EQ(a11y->text(QAccessible::Description), "Starts the chosen Focus");
    EXPECT_EQ(a11y->role(), QAccessible::Button);
}

}  // namespace
}  // namespace lumivex::ui

namespace lumivex::ui {
namespace {

TEST(HoverLiftEffect, LiftsWhileThePointerIsOverTheWidgetAndDrawsItsSourceAtRest) {
    test::application();
    QWidget host;
    host.resize(120, 60);
    auto* card = new QWidget(&host);
    card->setGeometry(20, 10, 80, 40);
    card->setAutoFillBackground(true);
    HoverLift* lift = HoverLift::apply(card, 1.04);
    EXPECT_EQ(card->graphicsEffect(), lift);
    EXPECT_FALSE(lift->isOver());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(lift->isOver());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(lift->isOver());
    // At rest the widget draws unchanged.
    const QImage image = host.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 30), card->palette().color(QPalette::Window));
}

}  // namespace
}  // namespace lumivex::ui
