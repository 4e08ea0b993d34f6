#include "lumivex/ui/home/HomeGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumivex::ui {

namespace {

void triangle(QPainter& p, const QRectF& b) {
    QPainterPath path;
    path.moveTo(b.center().x(), b.top() + b.height() * 0.08);
    path.lineTo(b.right() - b.width() * 0.04, b.bottom() - b.height() * 0.1);
    path.lineTo(b.left() + b.width() * 0.04, b.bottom() - b.height() * 0.1);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(b.center().x(), b.top() + b.height() * 0.38),
               QPointF(b.center().x(), b.top() + b.height() * 0.62));
    p.drawPoint(QPointF(b.center().x(), b.top() + b.height() * 0.76));
}

void lock(QPainter& p, const QRectF& b) {
    const QRectF body(b.left() + b.width() * 0.2, b.top() + b.height() * 0.45, b.width() * 0.6,
                      b.height() * 0.45);
    p.drawRoundedRect(body, 2, 2);
    const QRectF shackle(b.left() + b.width() * 0.32, b.top() + b.height() * 0.12, b.width() * 0.36,
                         b.height() * 0.66);
    p.drawArc(shackle, 0, 180 * 16);
}

}  // namespace

void drawHomeGlyph(QPainter& p, std::string_view name, const QRectF& box, const QColor& ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - w / 2, box.center().y() - w / 2, w, w);
    QPen pen(ink, std::max(1.2, w / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == "slider.horizontal.3") {
        const double knobs[] = {0.68, 0.3, 0.55};
        for (int i = 0; i < 3; ++i) {
            const double y = b.top() + b.height() * (0.22 + 0.28 * i);
            p.drawLine(QPointF(b.left() + w * 0.08, y), QPointF(b.right() - w * 0.08, y));
            p.setBrush(ink);
            p.drawEllipse(QPointF(b.left() + w * knobs[i], y), w * 0.08, w * 0.08);
            p.setBrush(Qt::NoBrush);
        }
    } else if (name == "chart.bar") {
        const double heights[] = {0.35, 0.7, 0.5};
        for (int i = 0; i < 3; ++i) {
            const double x = b.left() + w * (0.14 + 0.27 * i);
            p.drawRoundedRect(
                QRectF(x, b.bottom() - w * 0.1 - w * heights[i], w * 0.18, w * heights[i]), 1.5,
                1.5);
        }
    } else if (name == "gearshape") {
        const QPointF c = b.center();
        QPainterPath teeth;
        const int n = 8;
        for (int i = 0; i < 2 * n; ++i) {
            const double a0 = M_PI * i / n - M_PI / (2 * n) * 0.6;
            const double a1 = M_PI * i / n + M_PI / (2 * n) * 0.6;
            const double r = (i % 2 == 0) ? w * 0.44 : w * 0.34;
            const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
            const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
            if (i == 0)
                teeth.moveTo(p0);
            else
                teeth.lineTo(p0);
            teeth.lineTo(p1);
        }
        teeth.closeSubpath();
        p.drawPath(teeth);
        p.drawEllipse(c, w * 0.13, w * 0.13);
    } else if (name == "info.circle") {
        p.drawEllipse(b.adjusted(w * 0.06, w * 0.06, -w * 0.06, -w * 0.06));
        p.drawLine(QPointF(b.center().x(), b.top() + w * 0.44),
                   QPointF(b.center().x(), b.top() + w * 0.72));
        p.drawPoint(QPointF(b.center().x(), b.top() + w * 0.29));
    } else if (name == "text.viewfinder") {
        const double k = w * 0.22;
        const QRectF f = b.adjusted(w * 0.06, w * 0.06, -w * 0.06, -w * 0.06);
        p.drawLine(f.topLeft(), f.topLeft() + QPointF(k, 0));
        p.drawLine(f.topLeft(), f.topLeft() + QPointF(0, k));
        p.drawLine(f.topRight(), f.topRight() - QPointF(k, 0));
        p.drawLine(f.topRight(), f.topRight() + QPointF(0, k));
        p.drawLine(f.bottomLeft(), f.bottomLeft() + QPointF(k, 0));
        p.drawLine(f.bottomLeft(), f.bottomLeft() - QPointF(0, k));
        p.drawLine(f.bottomRight(), f.bottomRight() - QPointF(k, 0));
        p.drawLine(f.bottomRight(), f.bottomRight() - QPointF(0, k));
        for (int i = 0; i < 3; ++i) {
            const double y = f.top() + f.height() * (0.32 + 0.18 * i);
            p.drawLine(QPointF(f.left() + w * 0.24, y),
                       QPointF(f.right() - w * (i == 2 ? 0.4 : 0.24), y));
        }
    } else if (name == "checkmark.shield") {
        QPainterPath shield;
        shield.moveTo(b.center().x(), b.top() + w * 0.06);
        shield.lineTo(b.right() - w * 0.12, b.top() + w * 0.2);
        shield.quadTo(b.right() - w * 0.12, b.bottom() - w * 0.2, b.center().x(),
                      b.bottom() - w * 0.04);
        shield.quadTo(b.left() + w * 0.12, b.bottom() - w * 0.2, b.left() + w * 0.12,
                      b.top() + w * 0.2);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPolyline(QPolygonF({QPointF(b.left() + w * 0.34, b.top() + w * 0.5),
                                  QPointF(b.left() + w * 0.46, b.top() + w * 0.62),
                                  QPointF(b.left() + w * 0.68, b.top() + w * 0.38)}));
    } else if (name == "exclamationmark.arrow.circlepath") {
        p.drawArc(b.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08), 30 * 16, 300 * 16);
        p.drawLine(QPointF(b.center().x(), b.top() + w * 0.3),
                   QPointF(b.center().x(), b.top() + w * 0.56));
        p.drawPoint(QPointF(b.center().x(), b.top() + w * 0.7));
    } else if (name == "lock.rotation" || name == "lock.trianglebadge.exclamationmark") {
        lock(p, b);
    } else if (name == "exclamationmark.triangle") {
        triangle(p, b);
    } else if (name == "timer") {
        p.drawEllipse(b.adjusted(w * 0.1, w * 0.14, -w * 0.1, -w * 0.06));
        p.drawLine(QPointF(b.center().x(), b.center().y() + w * 0.04),
                   QPointF(b.center().x() + w * 0.16, b.center().y() - w * 0.12));
        p.drawLine(QPointF(b.center().x() - w * 0.1, b.top() + w * 0.04),
                   QPointF(b.center().x() + w * 0.1, b.top() + w * 0.04));
    } else {
        p.drawEllipse(b.adjusted(w * 0.2, w * 0.2, -w * 0.2, -w * 0.2));
    }
    p.restore();
}

}  // namespace lumivex::ui
