#include "lumivex/ui/look/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

namespace lumivex::ui {

void paintFocusRing(QPainter& p, const QRectF& box, QColor ink) {
    ink.setAlphaF(0.7f);
    QPainterPath ring;
    ring.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
}

}  // namespace lumivex::ui
