#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "lumivex/ui/look/ButtonStyle.h"

namespace lumivex::ui {

// A push button drawn in one of the shared styles: a capsule that brightens under the pointer,
// shrinks a little while pressed (not under Reduce Motion) and shows a focus ring only when it
// got focus from the keyboard. Space and Return activate it; a disabled one ignores input.
// The label is its text; set an accessible description for what the action does.
class LookButton : public QAbstractButton {
  public:
    explicit LookButton(const QString& text, ButtonStyle style = PrimeButtonStyle{},
                        QWidget* parent = nullptr);

    const ButtonStyle& buttonStyle() const { return style_; }
    void setButtonStyle(ButtonStyle style);

    bool isHovering() const { return hovering_; }
    bool showsFocusRing() const { return hasFocus() && keyboardFocus_; }
    // The look of the current state, as the animations end in it.
    ButtonLook currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void setHovering(bool hovering);
    void animatePress(bool down);

    ButtonStyle style_;
    bool hovering_ = false;
    bool keyboardFocus_ = false;
    double hoverProgress_ = 0;  // 0 rest … 1 hovered
    double pressProgress_ = 0;  // 0 rest … 1 pressed
    QVariantAnimation hoverAnimation_;
    QVariantAnimation pressAnimation_;
};

// A titled button in the prime style, 46 points high; the title is shown as written.
class PrimaryAction : public LookButton {
  public:
    PrimaryAction(const QString& title, std::function<void()> action, double width,
                  QWidget* parent = nullptr);
};

}  // namespace lumivex::ui
