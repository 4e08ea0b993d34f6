#include "lumivex/ui/look/HoverLift.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace lumivex::ui {

namespace {
constexpr double kBrighten = 0.18;
constexpr int kDurationMs = 120;
}  // namespace

HoverLift* HoverLift::apply(QWidget* target, double scale) {
    auto* lift = new HoverLift(target, scale);
    target->setGraphicsEffect(lift);
    return lift;
}

HoverLift::HoverLift(QWidget* target, double scale) : QGraphicsEffect(target), scale_(scale) {
    target->installEventFilter(this);
    animation_.setDuration(kDurationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        updateBoundingRect();
        update();
    });
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) setOver(true);
    if (event->type() == QEvent::Leave) setOver(false);
    return QGraphicsEffect::eventFilter(watched, event);
}

void HoverLift::setOver(bool over) {
    if (over_ == over) return;
    over_ = over;
    animation_.stop();
    animation_.setStartValue(progress_);
    animation_.setEndValue(over ? 1.0 : 0.0);
    animation_.start();
}

QRectF HoverLift::boundingRectFor(const QRectF& rect) const {
    const double s = std::max(1.0, scale_);
    const QPointF c = rect.center();
    return QRectF(c.x() - rect.width() * s / 2, c.y() - rect.height() * s / 2, rect.width() * s,
                  rect.height() * s);
}

void HoverLift::draw(QPainter* painter) {
    if (progress_ <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source =
        sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
    if (source.isNull()) return;
    // Brighten: add the same grey to every covered pixel, in proportion to its coverage.
    QImage lifted = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage light = lifted;
    {
        QPainter lp(&light);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const int grey = int(255 * kBrighten * progress_ + 0.5);
        lp.fillRect(light.rect(), QColor(grey, grey, grey));
    }
    {
        QPainter sp(&lifted);
        sp.setCompositionMode(QPainter::CompositionMode_Plus);
        sp.drawImage(0, 0, light);
    }
    const double s = 1.0 + (scale_ - 1.0) * progress_;
    const QRectF target(offset, source.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(target.center());
    painter->scale(s, s);
    painter->translate(-target.center());
    painter->drawImage(target, lifted);
    painter->restore();
}

}  // namespace lumivex::ui
