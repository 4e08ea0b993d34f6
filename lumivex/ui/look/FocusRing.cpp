#include "lumivex/ui/look/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

namespace lumivex::ui {

void paintFocusRing(QPainter& p, const QRectF& box, QColor ink) {
    paintFocusRing(p, box, ink, box.height() / 2);
}

void paintFocusRing(QPainter& p, const QRectF& box, QColor ink, double radius) {
    ink.setAlphaF(0.7f);
    QPainterPath ring;
    ring.addRoundedRect(box, radius, radius);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
}

}  // namespace lumivex::ui
