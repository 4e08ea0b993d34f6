#pragma once

#include <QWidget>
#include <memory>

#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/chip/FocusChipLook.h"

namespace lumivex::ui::chip {

// The countdown chip: a black tab hanging from the top of the screen beside the notch, drawn from
// the controller's model. A frameless top-level that never takes focus; a click brings the main
// window forward, and hovering shows Skip during a rest or the first choice at a block's edge.
class FocusChipPanel final : public QWidget, public FocusChipSurface {
  public:
    FocusChipPanel(FocusChipController& controller, MainLoop& loop, const ChipPlacement& placement,
                   double bandHeight);

    void modelChanged() override;

    // For tests and screenshots: the hover state as the pointer would set it.
    void setHovering(bool hovering);
    // The extra button's rectangle, empty when none shows.
    QRectF extraButtonRect() const;
    QRectF chipRect() const;
    // Where a compact grant or hold countdown draws its category symbol, empty when none shows.
    QRectF countdownIconRect() const;

    // Opens a panel for the controller (its surface factory).
    static FocusChipController::OpenSurface opener(MainLoop& loop);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Layout {
        QRectF chip;
        QRectF extra;
        QString extraTitle;
    };
    // The compact countdown's symbol box (the system font's 17-point symbol), and its hold badge.
    static constexpr double kCompactIcon = 17;
    static constexpr double kBadge = 10;  // a 7-point lock padded 1.5 points all round
    QRectF compactIconRect(double x) const;
    Layout layout() const;
    FocusChipLook::ExtraButton extra() const;
    void updateAccessibility();

    FocusChipController& controller_;
    ChipSide side_;
    double bandHeight_;
    bool hovering_ = false;
    ChipLinger linger_;
    Subscription lingerWatch_;
};

}  // namespace lumivex::ui::chip
