#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <functional>
#include <string>

#include "lumivex/present/home/HomeWording.h"
#include "lumivex/theme/Symbol.h"
#include "lumivex/ui/look/KeyboardFocus.h"

class QMenu;
class QVariantAnimation;

namespace lumivex::ui {

// A quiet 44 × 44 pt corner control: a symbol on a circle that fills while the pointer is over
// it, ringed as the moon is while it has keyboard focus. The Rules corner also carries the guard
// dot, which breathes while protection is armed.
class CornerGlyph final : public QAbstractButton {
  public:
    CornerGlyph(Symbol symbol, QWidget* parent);
    void setLit(bool lit);
    bool lit() const { return lit_; }
    bool hovering() const { return hovering_; }
    // Shows the guard dot over the top-right corner.
    void setGuardDot(const home::GuardDot& dot, bool reduceMotion);
    const home::GuardDot& guardDot() const { return dot_; }
    // Whether the dot breathes (it moves on the beats given to breathe()).
    bool breathingAnimated() const;
    // One beat of the slow breath, at the sky's frames: the dot is redrawn where the breath
    // stands now. Does nothing while the dot does not breathe.
    void breathe();
    // How far the corner has faded in.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // Whether the keyboard brought the focus here: the corner then wears the moon's focus ring.
    bool keyboardFocused() const { return hasFocus() && focus_.fromKeyboard(); }
    QSize sizeHint() const override { return {44, 44}; }

  protected:
    void paintEvent(class QPaintEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(class QFocusEvent* event) override;
    void focusOutEvent(class QFocusEvent* event) override;

  private:
    Symbol symbol_;
    bool lit_ = false;
    bool hovering_ = false;
    bool hasDot_ = false;
    home::GuardDot dot_;
    double breath_ = 0;  // 0 resting … 1 drawn in
    bool breathing_ = false;
    QElapsedTimer breathClock_;  // since the breath began
    double opacity_ = 1;
    QVariantAnimation* settling_ = nullptr;  // the short ease back to rest
    KeyboardFocus focus_;
};

// The gear's menu: the build identity, Settings… and Quit Lumivex.
QMenu* makeGearMenu(const std::string& identity, std::function<void()> openSettings,
                    std::function<void()> quit, QWidget* parent);

}  // namespace lumivex::ui
