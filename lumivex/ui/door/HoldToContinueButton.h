#pragma once

#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/ui/look/KeyboardFocus.h"

namespace lumivex {
class Localizer;
}

namespace lumivex::ui {

// The door's Continue when it asks for a held press: `action` runs once the face has been held
// down for a second without the pointer moving more than 10 points. A shorter click shows "Press
// and hold to continue" under it for 2.2 s. The accessible press runs the action at once. Timers
// run on `loop`. It is a Tab stop: reached from the keyboard it wears the buttons' focus ring,
// Space held on the card holds it (the door's key monitor) and Return on it shows the hint, as a
// click does.
class HoldToContinueButton final : public QWidget {
  public:
    static constexpr TimeInterval kHold = 1.0;
    static constexpr double kMaxMovement = 10;
    static constexpr TimeInterval kHintLength = 2.2;

    HoldToContinueButton(const QString& label, std::function<void()> action, MainLoop& loop,
                         const Localizer& localizer, QWidget* parent = nullptr);
    ~HoldToContinueButton() override;

    bool pressed() const { return pressed_; }
    // Space held for it on the card: the face goes down as under a held press, and the keyboard
    // comes to it, ringed; let go, the face comes back and the keyboard returns to the control
    // it was on (or to none).
    void setKeyHeld(bool held);
    bool keyHeld() const { return keyHeld_; }
    // Whether it wears the keyboard's ring now.
    bool ringShown() const;
    bool hintShown() const { return hintShown_; }
    // What a screen reader's activation does: the action, without the hold.
    void accessibilityPress();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QRectF faceRect() const;
    void setPressed(bool pressed);
    void showHint();

    QString label_;
    QString hint_;
    std::function<void()> action_;
    MainLoop& loop_;
    bool pressed_ = false;
    bool keyHeld_ = false;
    QPointer<QWidget> beforeKeyHeld_;
    bool hintShown_ = false;
    int hintToken_ = 0;
    bool longPressLive_ = false;  // the current press can still complete
    QPointF pressAt_;
    TaskHandle holdTask_;
    TaskHandle hintTask_;
    KeyboardFocus keyboardFocus_;
    double scale_ = 1;
    QVariantAnimation scaleAnimation_;
};

}  // namespace lumivex::ui
