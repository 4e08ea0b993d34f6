#pragma once

#include <QGraphicsEffect>
#include <QVariantAnimation>

namespace lumivex::ui {

// Brightens a widget by 0.18 and scales it about its centre by `scale` while the pointer is over
// it, easing out over 0.12 s both ways. Apply it with HoverLift::apply; the widget owns it.
class HoverLift final : public QGraphicsEffect {
  public:
    static HoverLift* apply(QWidget* target, double scale);

    bool isOver() const { return over_; }
    double scale() const { return scale_; }
    // 0 at rest … 1 fully lifted.
    double progress() const { return progress_; }

  protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HoverLift(QWidget* target, double scale);
    void setOver(bool over);

    double scale_;
    bool over_ = false;
    double progress_ = 0;
    QVariantAnimation animation_;
};

}  // namespace lumivex::ui
