#include "lumivex/ui/onboarding/OnboardingSymbol.h"
#include "lumivex/ui/look/AccessibleFacts.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace lumivex::ui::onboarding {

namespace {

void strokeTo(QPainter& p, const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

}  // namespace

void drawSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color,
                double weight) {
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    const double w = std::max(1.0, s * 0.075 * weight);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    strokeTo(p, color, w);
    auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    auto rect = [&](double x, double y, double ww, double hh) {
        return QRectF(r.left() + x * s, r.top() + y * s, ww * s, hh * s);
    };
    if (name == "checkmark") {
        QPainterPath path(at(0.15, 0.55));
        path.lineTo(at(0.4, 0.78));
        path.lineTo(at(0.85, 0.25));
        strokeTo(p, color, std::max(1.5, s * 0.14 * weight));
        p.drawPath(path);
    } else if (name == "checkmark.circle.fill") {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect(0.05, 0.05, 0.9, 0.9));
        QPainterPath path(at(0.3, 0.52));
        path.lineTo(at(0.45, 0.67));
        path.lineTo(at(0.72, 0.36));
        // The tick in the contrasting ink, not cut out, so it reads over any backdrop.
        QPen pen(color.lightnessF() > 0.5 ? QColor(0x0A0F15) : QColor(Qt::white),
                 std::max(1.5, s * 0.1));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else if (name == "info.circle") {
        p.drawEllipse(rect(0.08, 0.08, 0.84, 0.84));
        p.drawLine(at(0.5, 0.45), at(0.5, 0.72));
        p.setBrush(color);
        p.drawEllipse(QPointF(at(0.5, 0.3)), w * 0.6, w * 0.6);
    } else if (name == "scope") {
        p.drawEllipse(rect(0.15, 0.15, 0.7, 0.7));
        p.drawEllipse(QPointF(at(0.5, 0.5)), s * 0.08, s * 0.08);
        p.drawLine(at(0.5, 0.02), at(0.5, 0.2));
        p.drawLine(at(0.5, 0.8), at(0.5, 0.98));
        p.drawLine(at(0.02, 0.5), at(0.2, 0.5));
        p.drawLine(at(0.8, 0.5), at(0.98, 0.5));
    } else if (name == "app") {
        p.drawRoundedRect(rect(0.12, 0.12, 0.76, 0.76), s * 0.18, s * 0.18);
    } else if (name == "globe") {
        p.drawEllipse(rect(0.08, 0.08, 0.84, 0.84));
        p.drawEllipse(rect(0.3, 0.08, 0.4, 0.84));
        p.drawLine(at(0.08, 0.5), at(0.92, 0.5));
    } else if (name == "infinity") {
        QPainterPath path(at(0.5, 0.5));
        path.cubicTo(at(0.7, 0.2), at(0.98, 0.3), at(0.95, 0.5));
        path.cubicTo(at(0.98, 0.7), at(0.7, 0.8), at(0.5, 0.5));
        path.cubicTo(at(0.3, 0.2), at(0.02, 0.3), at(0.05, 0.5));
        path.cubicTo(at(0.02, 0.7), at(0.3, 0.8), at(0.5, 0.5));
        p.drawPath(path);
    } else if (name == "timer") {
        p.drawEllipse(rect(0.12, 0.16, 0.76, 0.76));
        p.drawLine(at(0.5, 0.54), at(0.66, 0.38));
        p.drawLine(at(0.5, 0.04), at(0.5, 0.16));
    } else if (name == "square.stack.3d.up") {
        for (int i = 0; i < 3; ++i) {
            const double y = 0.2 + i * 0.2;
            QPainterPath path(at(0.5, y - 0.12));
            path.lineTo(at(0.92, y + 0.06));
            path.lineTo(at(0.5, y + 0.24));
            path.lineTo(at(0.08, y + 0.06));
            path.closeSubpath();
            p.drawPath(path);
        }
    } else if (name == "cursorarrow.click") {
        QPainterPath path(at(0.38, 0.3));
        path.lineTo(at(0.38, 0.95));
        path.lineTo(at(0.53, 0.8));
        path.lineTo(at(0.65, 0.98));
        path.lineTo(at(0.73, 0.93));
        path.lineTo(at(0.62, 0.75));
        path.lineTo(at(0.82, 0.73));
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(at(0.38, 0.05), at(0.38, 0.16));
        p.drawLine(at(0.12, 0.3), at(0.23, 0.3));
        p.drawLine(at(0.18, 0.1), at(0.25, 0.17));
        p.drawLine(at(0.58, 0.1), at(0.51, 0.17));
    } else if (name == "text.viewfinder") {
        const double c = 0.22;
        for (auto [x, y, dx, dy] : {std::array<double, 4>{0.06, 0.06, 1, 1},
                                    {0.94, 0.06, -1, 1},
                                    {0.06, 0.94, 1, -1},
                                    {0.94, 0.94, -1, -1}}) {
            p.drawLine(at(x, y), at(x + dx * c, y));
            p.drawLine(at(x, y), at(x, y + dy * c));
        }
        p.drawLine(at(0.3, 0.38), at(0.7, 0.38));
        p.drawLine(at(0.3, 0.5), at(0.7, 0.5));
        p.drawLine(at(0.3, 0.62), at(0.56, 0.62));
    } else if (name == "macwindow") {
        p.drawRoundedRect(rect(0.06, 0.14, 0.88, 0.72), s * 0.08, s * 0.08);
        p.drawLine(at(0.06, 0.32), at(0.94, 0.32));
    } else if (name == "bubble.left.and.bubble.right") {
        p.drawRoundedRect(rect(0.05, 0.12, 0.56, 0.42), s * 0.16, s * 0.16);
        p.drawRoundedRect(rect(0.39, 0.42, 0.56, 0.42), s * 0.16, s * 0.16);
    } else if (name == "play.rectangle") {
        p.drawRoundedRect(rect(0.06, 0.18, 0.88, 0.64), s * 0.1, s * 0.1);
        QPainterPath path(at(0.42, 0.36));
        path.lineTo(at(0.64, 0.5));
        path.lineTo(at(0.42, 0.64));
        path.closeSubpath();
        p.drawPath(path);
    } else if (name == "gamecontroller") {
        p.drawRoundedRect(rect(0.04, 0.28, 0.92, 0.46), s * 0.22, s * 0.22);
        p.drawLine(at(0.2, 0.5), at(0.36, 0.5));
        p.drawLine(at(0.28, 0.42), at(0.28, 0.58));
        p.drawEllipse(QPointF(at(0.68, 0.46)), w * 0.7, w * 0.7);
        p.drawEllipse(QPointF(at(0.78, 0.56)), w * 0.7, w * 0.7);
    } else if (name == "newspaper") {
        p.drawRoundedRect(rect(0.1, 0.12, 0.8, 0.76), s * 0.06, s * 0.06);
        p.drawLine(at(0.22, 0.3), at(0.78, 0.3));
        p.drawLine(at(0.22, 0.48), at(0.5, 0.48));
        p.drawLine(at(0.22, 0.64), at(0.5, 0.64));
        p.drawRect(rect(0.58, 0.44, 0.2, 0.22));
    } else if (name == "cart") {
        QPainterPath path(at(0.04, 0.16));
        path.lineTo(at(0.2, 0.16));
        path.lineTo(at(0.3, 0.64));
        path.lineTo(at(0.84, 0.64));
        path.lineTo(at(0.92, 0.3));
        path.lineTo(at(0.24, 0.3));
        p.drawPath(path);
        p.drawEllipse(QPointF(at(0.36, 0.82)), s * 0.06, s * 0.06);
        p.drawEllipse(QPointF(at(0.78, 0.82)), s * 0.06, s * 0.06);
    } else if (name == "sportscourt") {
        p.drawRect(rect(0.04, 0.2, 0.92, 0.6));
        p.drawLine(at(0.5, 0.2), at(0.5, 0.8));
        p.drawEllipse(QPointF(at(0.5, 0.5)), s * 0.12, s * 0.12);
    } else if (name == "eye.slash") {
        QPainterPath path(at(0.04, 0.5));
        path.quadTo(at(0.5, 0.05), at(0.96, 0.5));
        path.quadTo(at(0.5, 0.95), at(0.04, 0.5));
        p.drawPath(path);
        p.drawEllipse(QPointF(at(0.5, 0.5)), s * 0.12, s * 0.12);
        p.drawLine(at(0.14, 0.1), at(0.86, 0.9));
    } else if (name == "dice") {
        p.drawRoundedRect(rect(0.1, 0.1, 0.8, 0.8), s * 0.16, s * 0.16);
        p.setBrush(color);
        for (auto [x, y] : {std::pair{0.32, 0.32}, {0.5, 0.5}, {0.68, 0.68}}) {
            p.drawEllipse(QPointF(at(x, y)), s * 0.05, s * 0.05);
        }
    } else {
        p.drawEllipse(rect(0.3, 0.3, 0.4, 0.4));
    }
    p.restore();
}

SymbolView::SymbolView(const QString& name, QSize size, QWidget* parent)
    : QWidget(parent), name_(name), size_(size) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleFacts::of(this).hidden();
}

void SymbolView::setSymbol(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    update();
}

void SymbolView::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (glow_.isValid()) {
        QRadialGradient g(QRectF(rect()).center(), std::min(width(), height()) / 2.0);
        QColor c = glow_;
        c.setAlphaF(0.45 * glow_.alphaF());
        g.setColorAt(0, c);
        c.setAlphaF(0);
        g.setColorAt(1, c);
        p.fillRect(rect(), g);
    }
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (side_ > 0)
        box = QRectF(box.center().x() - side_ / 2, box.center().y() - side_ / 2, side_, side_);
    drawSymbol(p, name_, box, color_, weight_);
}

}  // namespace lumivex::ui::onboarding
