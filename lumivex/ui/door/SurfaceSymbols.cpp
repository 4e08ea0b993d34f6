#include "lumivex/ui/door/SurfaceSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace lumivex::ui {

namespace {

// Each drawing works in a 24 × 24 box.
void bubbles(QPainter& p) {
    p.drawRoundedRect(QRectF(2, 4, 13, 10), 4, 4);
    p.drawLine(QPointF(5, 14), QPointF(4, 18));
    p.drawLine(QPointF(4, 18), QPointF(9, 14));
    QPainterPath back;
    back.moveTo(17, 8);
    back.lineTo(19, 8);
    back.quadTo(22, 8, 22, 11);
    back.lineTo(22, 15);
    back.quadTo(22, 18, 19, 18);
    back.lineTo(20, 21);
    back.lineTo(15, 18);
    back.lineTo(11, 18);
    back.quadTo(9, 18, 8.5, 16.5);
    p.drawPath(back);
}

void playRectangle(QPainter& p) {
    p.drawRoundedRect(QRectF(2, 5, 20, 14), 3, 3);
    QPainterPath tri;
    tri.moveTo(10, 9);
    tri.lineTo(15.5, 12);
    tri.lineTo(10, 15);
    tri.closeSubpath();
    p.drawPath(tri);
}

void gameController(QPainter& p) {
    QPainterPath body;
    body.moveTo(7, 7);
    body.lineTo(17, 7);
    body.cubicTo(21, 7, 23, 17, 20.5, 18.5);
    body.cubicTo(18.5, 19.5, 17, 16, 15.5, 15);
    body.lineTo(8.5, 15);
    body.cubicTo(7, 16, 5.5, 19.5, 3.5, 18.5);
    body.cubicTo(1, 17, 3, 7, 7, 7);
    p.drawPath(body);
    p.drawLine(QPointF(6, 11), QPointF(10, 11));
    p.drawLine(QPointF(8, 9), QPointF(8, 13));
    p.drawPoint(QPointF(16, 10));
    p.drawPoint(QPointF(18, 12));
}

void newspaper(QPainter& p) {
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    p.drawRect(QRectF(7, 6, 5, 5));
    p.drawLine(QPointF(14, 7), QPointF(17, 7));
    p.drawLine(QPointF(14, 10), QPointF(17, 10));
    p.drawLine(QPointF(7, 14), QPointF(17, 14));
    p.drawLine(QPointF(7, 17), QPointF(17, 17));
}

void cart(QPainter& p) {
    QPainterPath path;
    path.moveTo(2, 4);
    path.lineTo(5, 4);
    path.lineTo(8, 15);
    path.lineTo(19, 15);
    path.lineTo(21, 7);
    path.lineTo(6, 7);
    p.drawPath(path);
    p.drawEllipse(QPointF(9.5, 19), 1.5, 1.5);
    p.drawEllipse(QPointF(17.5, 19), 1.5, 1.5);
}

void sportsCourt(QPainter& p) {
    p.drawRect(QRectF(2, 5, 20, 14));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawEllipse(QPointF(12, 12), 3, 3);
    p.drawRect(QRectF(2, 9, 3, 6));
    p.drawRect(QRectF(19, 9, 3, 6));
}

void eyeSlash(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(2, 12);
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    p.drawPath(eye);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    p.drawLine(QPointF(4, 3), QPointF(20, 21));
}

void dice(QPainter& p) {
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 3.5, 3.5);
    const QPointF dots[] = {{8.5, 8.5}, {15.5, 8.5}, {12, 12}, {8.5, 15.5}, {15.5, 15.5}};
    for (const auto& d : dots) p.drawEllipse(d, 0.9, 0.9);
}

void scope(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
    p.drawLine(QPointF(12, 1.5), QPointF(12, 6));
    p.drawLine(QPointF(12, 18), QPointF(12, 22.5));
    p.drawLine(QPointF(1.5, 12), QPointF(6, 12));
    p.drawLine(QPointF(18, 12), QPointF(22.5, 12));
}

void clock(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

void uturn(QPainter& p) {
    QPainterPath path;
    path.moveTo(20, 19);
    path.lineTo(20, 13);
    path.quadTo(20, 8, 15, 8);
    path.lineTo(5, 8);
    p.drawPath(path);
    p.drawLine(QPointF(5, 8), QPointF(9, 4));
    p.drawLine(QPointF(5, 8), QPointF(9, 12));
}

void checkmark(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 12.5);
    path.lineTo(9.5, 18);
    path.lineTo(20, 6);
    p.drawPath(path);
}

void exclamationCircle(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.drawPoint(QPointF(12, 16.5));
}

}  // namespace

void paintSurfaceSymbol(QPainter& painter, std::string_view name, const QRectF& box,
                        const QColor& color, double weight) {
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24, side / 24);
    QPen pen(color, weight * 24 / 17);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (name == "bubble.left.and.bubble.right") {
        bubbles(painter);
    } else if (name == "play.rectangle") {
        playRectangle(painter);
    } else if (name == "gamecontroller") {
        gameController(painter);
    } else if (name == "newspaper") {
        newspaper(painter);
    } else if (name == "cart") {
        cart(painter);
    } else if (name == "sportscourt") {
        sportsCourt(painter);
    } else if (name == "eye.slash") {
        eyeSlash(painter);
    } else if (name == "dice") {
        dice(painter);
    } else if (name == "clock") {
        clock(painter);
    } else if (name == "arrow.uturn.backward") {
        uturn(painter);
    } else if (name == "checkmark") {
        checkmark(painter);
    } else if (name == "exclamationmark.circle") {
        exclamationCircle(painter);
    } else {
        scope(painter);
    }
    painter.restore();
}

}  // namespace lumivex::ui
