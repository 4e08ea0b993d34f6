#include "lumivex/ui/look/Easing.h"

#include <QPointF>

namespace lumivex::ui {

QEasingCurve toQEasingCurve(const Theme::TimingCurve& curve) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(curve.x1, curve.y1), QPointF(curve.x2, curve.y2),
                                 QPointF(1, 1));
    return easing;
}

}  // namespace lumivex::ui
