#pragma once

#include <QWidget>
#include <functional>

#include "lumivex/ui/look/KeyboardFocus.h"

class QVariantAnimation;

namespace lumivex::home {
class HomeModel;
}

namespace lumivex::ui {

// The clear, circular button laid exactly over the sky's moon: a click, Space or Return opens or
// closes the launcher, Up and Down move the launcher's candidate while it is open, the pointer
// over it lights the moon. It takes focus from Tab only, and rings only for keyboard focus.
class MoonTarget final : public QWidget {
  public:
    MoonTarget(home::HomeModel& model, QWidget* parent);
    // Places the button on `rect` (in the parent's coordinates).
    void place(const QRect& rect);
    bool keyboardFocused() const { return hasFocus() && focus_.fromKeyboard(); }
    // The label and hint screen readers read.
    void setSpoken(const QString& label, const QString& hint);
    // Told when the button gains or loses keyboard focus.
    std::function<void(bool)> onFocusChanged;

  protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(class QFocusEvent* event) override;
    void focusOutEvent(class QFocusEvent* event) override;

  private:
    home::HomeModel& model_;
    bool pressedInside_ = false;
    KeyboardFocus focus_;
};

// The rings around the moon, drawn over everything and never taking input: the keyboard focus
// ring 7 pt outside the moon and the cue ring that spreads from it on each press of the
// demonstration.
class MoonRings final : public QWidget {
  public:
    explicit MoonRings(QWidget* parent);
    void setMoon(const QRectF& rect);
    void setFocusRing(bool shown);
    // Fires one cue ring.
    void cue();
    void setInk(const QColor& ink);
    bool focusRingShown() const { return focusRing_; }
    bool cueRunning() const;

  protected:
    void paintEvent(class QPaintEvent* event) override;

  private:
    QRectF moon_;
    bool focusRing_ = false;
    QColor ink_;
    QVariantAnimation* cue_ = nullptr;
};

}  // namespace lumivex::ui
