#include "lumivex/ui/look/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

// Every symbol is drawn on a 24 × 24 grid with round-capped strokes, then scaled into its box.

namespace lumivex::ui {

namespace {

// The colour and the view's stroke scale a drawing works with.
struct Ink {
    QColor color;
    qreal strokeScale = 1;
};

using Draw = std::function<void(QPainter&, const Ink&)>;

void stroke(QPainter& p, const Ink& c, qreal width = 1.8) {
    QPen pen(c.color, width * c.strokeScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

void fill(QPainter& p, const Ink& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.color);
}

// A stroked shape that is also filled.
// The shield the shield symbols share, on the 24-unit grid.
QPainterPath shieldOutline() {
    QPainterPath shield;
    shield.moveTo(12, 1.44);
    shield.lineTo(21.12, 4.8);
    shield.quadTo(21.12, 19.2, 12, 23.04);
    shield.quadTo(2.88, 19.2, 2.88, 4.8);
    shield.closeSubpath();
    return shield;
}

void strokeAndFill(QPainter& p, const Ink& c, qreal width = 1.8) {
    stroke(p, c, width);
    p.setBrush(c.color);
}

QPainterPath roundRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// A padlock: its body and shackle.
void lock(QPainter& p, const Ink& c) {
    stroke(p, c);
    p.drawRoundedRect(QRectF(4.8, 10.8, 14.4, 10.8), 2.2, 2.2);
    p.drawArc(QRectF(7.68, 2.88, 8.64, 15.84), 0, 180 * 16);
}

const std::map<Symbol, Draw>& drawings() {
    static const std::map<Symbol, Draw> table = {
        {Symbol::briefcase,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(roundRect(3, 7, 18, 13, 2.5));
             p.drawPath(roundRect(8.5, 3.5, 7, 3.5, 1.2));
             p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
         }},
        {Symbol::moonStars,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath moon;
             moon.addEllipse(QPointF(10.5, 13.5), 7.5, 7.5);
             QPainterPath bite;
             bite.addEllipse(QPointF(14.5, 10), 6.5, 6.5);
             p.drawPath(moon.subtracted(bite));
             p.drawLine(QPointF(18, 3), QPointF(18, 7));
             p.drawLine(QPointF(16, 5), QPointF(20, 5));
             p.drawLine(QPointF(21, 10), QPointF(21, 12.5));
             p.drawLine(QPointF(19.75, 11.25), QPointF(22.25, 11.25));
         }},
        {Symbol::book,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath left;
             left.moveTo(12, 6.5);
             left.cubicTo(9, 4.5, 6, 4.5, 3, 5.5);
             left.lineTo(3, 19);
             left.cubicTo(6, 18, 9, 18, 12, 20);
             QPainterPath right;
             right.moveTo(12, 6.5);
             right.cubicTo(15, 4.5, 18, 4.5, 21, 5.5);
             right.lineTo(21, 19);
             right.cubicTo(18, 18, 15, 18, 12, 20);
             p.drawPath(left);
             p.drawPath(right);
             p.drawLine(QPointF(12, 6.5), QPointF(12, 20));
         }},
        {Symbol::waterWaves,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             for (qreal y : {7.0, 12.0, 17.0}) {
                 QPainterPath wave;
                 wave.moveTo(3, y);
                 wave.cubicTo(5.5, y - 2.5, 7.5, y - 2.5, 9, y);
                 wave.cubicTo(10.5, y + 2.5, 13.5, y + 2.5, 15, y);
                 wave.cubicTo(16.5, y - 2.5, 18.5, y - 2.5, 21, y);
                 p.drawPath(wave);
             }
         }},
        {Symbol::house,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath roof;
             roof.moveTo(2.5, 11.5);
             roof.lineTo(12, 3.5);
             roof.lineTo(21.5, 11.5);
             p.drawPath(roof);
             QPainterPath body;
             body.moveTo(5.5, 9.5);
             body.lineTo(5.5, 20.5);
             body.lineTo(18.5, 20.5);
             body.lineTo(18.5, 9.5);
             p.drawPath(body);
             p.drawPath(roundRect(10, 14, 4, 6.5, 1));
         }},
        {Symbol::figureRun,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             fill(p, c);
             p.drawEllipse(QPointF(14.5, 4), 2, 2);
             stroke(p, c, 2);
             QPainterPath body;
             body.moveTo(13, 7.5);
             body.lineTo(10.5, 13.5);
             body.lineTo(14, 16);
             body.lineTo(13, 21);
             p.drawPath(body);
             QPainterPath back;
             back.moveTo(10.5, 13.5);
             back.lineTo(8.5, 17);
             back.lineTo(4.5, 17.5);
             p.drawPath(back);
             QPainterPath arms;
             arms.moveTo(6.5, 9.5);
             arms.lineTo(9.5, 7.5);
             arms.lineTo(13, 7.5);
             arms.lineTo(15.5, 11);
             arms.lineTo(19, 11.5);
             p.drawPath(arms);
         }},
        {Symbol::paintbrush,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawLine(QPointF(20.5, 3.5), QPointF(11, 13));
             QPainterPath ferrule;
             ferrule.moveTo(12.5, 11.5);
             ferrule.lineTo(9.5, 14.5);
             p.drawPath(ferrule);
             QPainterPath tip;
             tip.moveTo(9.5, 13);
             tip.cubicTo(6.5, 13, 5.5, 15.5, 5.5, 17.5);
             tip.cubicTo(5.5, 19, 4.5, 20, 3, 20.5);
             tip.cubicTo(7, 21.5, 11, 20, 11, 15);
             tip.closeSubpath();
             p.drawPath(tip);
         }},
        {Symbol::graduationcap,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath board;
             board.moveTo(12, 4.5);
             board.lineTo(22, 9.5);
             board.lineTo(12, 14.5);
             board.lineTo(2, 9.5);
             board.closeSubpath();
             p.drawPath(board);
             QPainterPath cap;
             cap.moveTo(6, 11.5);
             cap.lineTo(6, 16.5);
             cap.cubicTo(9, 19.5, 15, 19.5, 18, 16.5);
             cap.lineTo(18, 11.5);
             p.drawPath(cap);
             p.drawLine(QPointF(21, 10), QPointF(21, 16));
         }},
        {Symbol::cupAndSaucer,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath cup;
             cup.moveTo(4.5, 7);
             cup.lineTo(16.5, 7);
             cup.lineTo(16.5, 12);
             cup.cubicTo(16.5, 15.5, 14, 17, 10.5, 17);
             cup.cubicTo(7, 17, 4.5, 15.5, 4.5, 12);
             cup.closeSubpath();
             p.drawPath(cup);
             QPainterPath handle;
             handle.moveTo(16.5, 8.5);
             handle.cubicTo(20.5, 8.5, 20.5, 13.5, 16, 13.5);
             p.drawPath(handle);
             p.drawLine(QPointF(2.5, 20), QPointF(19.5, 20));
         }},
        {Symbol::airplane,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 1.6);
             QPainterPath plane;
             plane.moveTo(12, 2.5);
             plane.cubicTo(13, 2.5, 13.3, 4, 13.3, 5.5);
             plane.lineTo(13.3, 10);
             plane.lineTo(21.5, 14.5);
             plane.lineTo(21.5, 16.5);
             plane.lineTo(13.3, 14);
             plane.lineTo(13.3, 18.5);
             plane.lineTo(15.5, 20.5);
             plane.lineTo(15.5, 21.5);
             plane.lineTo(12, 20.7);
             plane.lineTo(8.5, 21.5);
             plane.lineTo(8.5, 20.5);
             plane.lineTo(10.7, 18.5);
             plane.lineTo(10.7, 14);
             plane.lineTo(2.5, 16.5);
             plane.lineTo(2.5, 14.5);
             plane.lineTo(10.7, 10);
             plane.lineTo(10.7, 5.5);
             plane.cubicTo(10.7, 4, 11, 2.5, 12, 2.5);
             plane.closeSubpath();
             p.drawPath(plane);
         }},
        {Symbol::gamecontroller,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath pad;
             pad.moveTo(7, 7);
             pad.lineTo(17, 7);
             pad.cubicTo(20.5, 7, 22, 11, 22, 15);
             pad.cubicTo(22, 18.5, 19.5, 19.5, 17.5, 17);
             pad.lineTo(15.5, 15);
             pad.lineTo(8.5, 15);
             pad.lineTo(6.5, 17);
             pad.cubicTo(4.5, 19.5, 2, 18.5, 2, 15);
             pad.cubicTo(2, 11, 3.5, 7, 7, 7);
             pad.closeSubpath();
             p.drawPath(pad);
             p.drawLine(QPointF(7.5, 9.5), QPointF(7.5, 12.5));
             p.drawLine(QPointF(6, 11), QPointF(9, 11));
             fill(p, c);
             p.drawEllipse(QPointF(16, 10), 1.1, 1.1);
             p.drawEllipse(QPointF(17.5, 12.2), 1.1, 1.1);
         }},
        {Symbol::tag,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath tag;
             tag.moveTo(3.5, 4.5);
             tag.lineTo(11.5, 3.5);
             tag.lineTo(21, 13);
             tag.lineTo(13, 21);
             tag.lineTo(3.5, 11.5);
             tag.closeSubpath();
             p.drawPath(tag);
             p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
         }},
        {Symbol::infinity,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2);
             QPainterPath loop;
             loop.moveTo(12, 12);
             loop.cubicTo(9.5, 8, 3, 7.5, 3, 12);
             loop.cubicTo(3, 16.5, 9.5, 16, 12, 12);
             loop.cubicTo(14.5, 8, 21, 7.5, 21, 12);
             loop.cubicTo(21, 16.5, 14.5, 16, 12, 12);
             p.drawPath(loop);
         }},
        {Symbol::plus,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2);
             p.drawLine(QPointF(12, 5), QPointF(12, 19));
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
         }},
        {Symbol::minus,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2);
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
         }},
        {Symbol::minusCircleFill,
         [](QPainter& p, const Ink& c) {
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
             QPainterPath bar;
             bar.addRoundedRect(QRectF(7, 10.9, 10, 2.2), 1.1, 1.1);
             fill(p, c);
             p.drawPath(disc.subtracted(bar));
         }},
        {Symbol::circle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 1.6);
             p.drawEllipse(QPointF(12, 12), 9, 9);
         }},
        {Symbol::largecircleFillCircle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 1.6);
             p.drawEllipse(QPointF(12, 12), 9, 9);
             fill(p, c);
             p.drawEllipse(QPointF(12, 12), 5, 5);
         }},
        {Symbol::chevronRight,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2);
             QPainterPath v;
             v.moveTo(9, 5.5);
             v.lineTo(15.5, 12);
             v.lineTo(9, 18.5);
             p.drawPath(v);
         }},
        {Symbol::chevronDown,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2);
             QPainterPath v;
             v.moveTo(5.5, 9);
             v.lineTo(12, 15.5);
             v.lineTo(18.5, 9);
             p.drawPath(v);
         }},
        {Symbol::bubbleLeftAndBubbleRight,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 1.6);
             QPainterPath left;
             left.addRoundedRect(QRectF(2.5, 4, 12, 8.5), 3.5, 3.5);
             left.moveTo(5.5, 12.5);
             left.lineTo(4.5, 15.5);
             left.lineTo(8.5, 12.5);
             p.drawPath(left);
             QPainterPath right;
             right.moveTo(16.5, 9);
             right.lineTo(18, 9);
             right.cubicTo(20, 9, 21.5, 10.5, 21.5, 12.5);
             right.lineTo(21.5, 14);
             right.cubicTo(21.5, 16, 20, 17.5, 18, 17.5);
             right.lineTo(19.5, 20.5);
             right.lineTo(15.5, 17.5);
             right.lineTo(12, 17.5);
             right.cubicTo(10.5, 17.5, 9.5, 16.5, 9.5, 15);
             p.drawPath(right);
         }},
        {Symbol::playRectangle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(roundRect(2.5, 5, 19, 14, 3));
             QPainterPath play;
             play.moveTo(10, 9);
             play.lineTo(15, 12);
             play.lineTo(10, 15);
             play.closeSubpath();
             fill(p, c);
             p.drawPath(play);
         }},
        {Symbol::newspaper,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath paper;
             paper.moveTo(6, 4.5);
             paper.lineTo(20.5, 4.5);
             paper.lineTo(20.5, 18);
             paper.cubicTo(20.5, 19.5, 19.5, 20, 18.5, 20);
             paper.lineTo(5, 20);
             paper.cubicTo(3.5, 20, 3, 19, 3, 18);
             paper.lineTo(3, 9);
             paper.lineTo(6, 9);
             paper.moveTo(6, 4.5);
             paper.lineTo(6, 18.5);
             p.drawPath(paper);
             p.drawLine(QPointF(9, 9), QPointF(17.5, 9));
             p.drawLine(QPointF(9, 12.5), QPointF(17.5, 12.5));
             p.drawLine(QPointF(9, 16), QPointF(14.5, 16));
         }},
        {Symbol::cart,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath cart;
             cart.moveTo(2.5, 4);
             cart.lineTo(5, 4);
             cart.lineTo(7.5, 15);
             cart.lineTo(18, 15);
             cart.lineTo(20.5, 7.5);
             cart.lineTo(6, 7.5);
             p.drawPath(cart);
             fill(p, c);
             p.drawEllipse(QPointF(9, 19), 1.6, 1.6);
             p.drawEllipse(QPointF(16.5, 19), 1.6, 1.6);
         }},
        {Symbol::sportscourt,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 1.6);
             p.drawPath(roundRect(2.5, 5, 19, 14, 1.5));
             p.drawLine(QPointF(12, 5), QPointF(12, 19));
             p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
             p.drawRect(QRectF(2.5, 9, 3.5, 6));
             p.drawRect(QRectF(18, 9, 3.5, 6));
         }},
        {Symbol::eyeSlash,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath eye;
             eye.moveTo(2, 12);
             eye.cubicTo(6, 5, 18, 5, 22, 12);
             eye.cubicTo(18, 19, 6, 19, 2, 12);
             p.drawPath(eye);
             p.drawEllipse(QPointF(12, 12), 3, 3);
             p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
         }},
        {Symbol::dice,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(roundRect(3.5, 3.5, 17, 17, 3.5));
             fill(p, c);
             for (const auto& [x, y] : std::array<std::pair<qreal, qreal>, 5>{
                      {{8, 8}, {16, 8}, {12, 12}, {8, 16}, {16, 16}}}) {
                 p.drawEllipse(QPointF(x, y), 1.4, 1.4);
             }
         }},
        {Symbol::scope,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawEllipse(QPointF(12, 12), 8, 8);
             p.drawEllipse(QPointF(12, 12), 3, 3);
             p.drawLine(QPointF(12, 1.5), QPointF(12, 5.5));
             p.drawLine(QPointF(12, 18.5), QPointF(12, 22.5));
             p.drawLine(QPointF(1.5, 12), QPointF(5.5, 12));
             p.drawLine(QPointF(18.5, 12), QPointF(22.5, 12));
         }},
        {Symbol::clock,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
             p.drawLine(QPointF(12, 12), QPointF(16, 14));
         }},
        {Symbol::arrowUturnBackward,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath path;
             path.moveTo(20, 19);
             path.lineTo(20, 13);
             path.quadTo(20, 8, 15, 8);
             path.lineTo(5, 8);
             p.drawPath(path);
             p.drawLine(QPointF(5, 8), QPointF(9, 4));
             p.drawLine(QPointF(5, 8), QPointF(9, 12));
         }},
        {Symbol::checkmark,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath path;
             path.moveTo(4, 12.5);
             path.lineTo(9.5, 18);
             path.lineTo(20, 6);
             p.drawPath(path);
         }},
        {Symbol::exclamationmarkCircle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.drawLine(QPointF(12, 7), QPointF(12, 13));
             p.drawPoint(QPointF(12, 16.5));
         }},
        {Symbol::sliderHorizontal3,
         [](QPainter& p, const Ink& c) {
             const std::array<qreal, 3> knobs{16.32, 7.2, 13.2};
             for (std::size_t i = 0; i < knobs.size(); ++i) {
                 const qreal y = 5.28 + 6.72 * static_cast<qreal>(i);
                 stroke(p, c);
                 p.drawLine(QPointF(1.92, y), QPointF(22.08, y));
                 strokeAndFill(p, c);
                 p.drawEllipse(QPointF(knobs[i], y), 1.92, 1.92);
             }
         }},
        {Symbol::chartBar,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             const std::array<qreal, 3> heights{8.4, 16.8, 12};
             for (std::size_t i = 0; i < heights.size(); ++i) {
                 const qreal x = 3.36 + 6.48 * static_cast<qreal>(i);
                 p.drawPath(roundRect(x, 21.6 - heights[i], 4.32, heights[i], 1.6));
             }
         }},
        {Symbol::gearshape,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             const QPointF centre(12, 12);
             constexpr int kTeeth = 8;
             QPainterPath teeth;
             for (int i = 0; i < 2 * kTeeth; ++i) {
                 const qreal a0 = M_PI * i / kTeeth - M_PI / (2 * kTeeth) * 0.6;
                 const qreal a1 = M_PI * i / kTeeth + M_PI / (2 * kTeeth) * 0.6;
                 const qreal r = i % 2 == 0 ? 10.56 : 8.16;
                 const QPointF p0 = centre + QPointF(r * std::cos(a0), r * std::sin(a0));
                 const QPointF p1 = centre + QPointF(r * std::cos(a1), r * std::sin(a1));
                 if (i == 0) {
                     teeth.moveTo(p0);
                 } else {
                     teeth.lineTo(p0);
                 }
                 teeth.lineTo(p1);
             }
             teeth.closeSubpath();
             p.drawPath(teeth);
             p.drawEllipse(centre, 3.12, 3.12);
         }},
        {Symbol::infoCircle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawEllipse(QPointF(12, 12), 10.56, 10.56);
             p.drawLine(QPointF(12, 10.56), QPointF(12, 17.28));
             p.drawPoint(QPointF(12, 6.96));
         }},
        {Symbol::textViewfinder,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             const QRectF f(1.44, 1.44, 21.12, 21.12);
             constexpr qreal k = 5.28;
             p.drawLine(f.topLeft(), f.topLeft() + QPointF(k, 0));
             p.drawLine(f.topLeft(), f.topLeft() + QPointF(0, k));
             p.drawLine(f.topRight(), f.topRight() - QPointF(k, 0));
             p.drawLine(f.topRight(), f.topRight() + QPointF(0, k));
             p.drawLine(f.bottomLeft(), f.bottomLeft() + QPointF(k, 0));
             p.drawLine(f.bottomLeft(), f.bottomLeft() - QPointF(0, k));
             p.drawLine(f.bottomRight(), f.bottomRight() - QPointF(k, 0));
             p.drawLine(f.bottomRight(), f.bottomRight() - QPointF(0, k));
             for (int i = 0; i < 3; ++i) {
                 const qreal y = f.top() + f.height() * (0.32 + 0.18 * i);
                 p.drawLine(QPointF(f.left() + 5.76, y),
                            QPointF(f.right() - (i == 2 ? 9.6 : 5.76), y));
             }
         }},
        {Symbol::checkmarkShield,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(shieldOutline());
             p.drawPolyline(
                 QPolygonF({QPointF(8.16, 12), QPointF(11.04, 14.88), QPointF(16.32, 9.12)}));
         }},
        {Symbol::lockShield,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(shieldOutline());
             // A small padlock inside: its body filled, its shackle stroked.
             p.drawArc(QRectF(9.6, 6.72, 4.8, 6.72), 0, 180 * 16);
             fill(p, c);
             p.drawRoundedRect(QRectF(8.16, 10.56, 7.68, 6.24), 1.2, 1.2);
         }},
        {Symbol::internaldrive,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawPath(roundRect(1.92, 6.24, 20.16, 11.52, 2.4));
             p.drawLine(QPointF(1.92, 12.96), QPointF(22.08, 12.96));
             fill(p, c);
             p.drawEllipse(QPointF(17.76, 15.36), 1.1, 1.1);
         }},
        {Symbol::lockFill,
         [](QPainter& p, const Ink& c) {
             stroke(p, c, 2.4);
             p.drawArc(QRectF(7.2, 2.4, 9.6, 14.4), 0, 180 * 16);
             fill(p, c);
             p.drawRoundedRect(QRectF(4.32, 10.08, 15.36, 12), 2.4, 2.4);
         }},
        {Symbol::exclamationmarkArrowCirclepath,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawArc(QRectF(1.92, 1.92, 20.16, 20.16), 30 * 16, 300 * 16);
             p.drawLine(QPointF(12, 7.2), QPointF(12, 13.44));
             p.drawPoint(QPointF(12, 16.8));
         }},
        {Symbol::lockRotation, [](QPainter& p, const Ink& c) { lock(p, c); }},
        {Symbol::lockTrianglebadgeExclamationmark, [](QPainter& p, const Ink& c) { lock(p, c); }},
        {Symbol::exclamationmarkTriangle,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             QPainterPath path;
             path.moveTo(12, 1.92);
             path.lineTo(23.04, 21.6);
             path.lineTo(0.96, 21.6);
             path.closeSubpath();
             p.drawPath(path);
             p.drawLine(QPointF(12, 9.12), QPointF(12, 14.88));
             p.drawPoint(QPointF(12, 18.24));
         }},
        {Symbol::timer,
         [](QPainter& p, const Ink& c) {
             stroke(p, c);
             p.drawEllipse(QRectF(2.4, 3.36, 19.2, 19.2));
             p.drawLine(QPointF(12, 12.96), QPointF(15.84, 9.12));
             p.drawLine(QPointF(9.6, 0.96), QPointF(14.4, 0.96));
         }},
    };
    return table;
}

void paintQuestionMark(QPainter& p, const Ink& c) {
    QPen dashed(c.color, 1.6 * c.strokeScale, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    dashed.setDashPattern({2.2, 2.0});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundRect(3, 3, 18, 18, 4));
    stroke(p, c, 1.8);
    QPainterPath mark;
    mark.moveTo(9.5, 9.5);
    mark.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
    mark.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
    p.drawPath(mark);
    fill(p, c);
    p.drawEllipse(QPointF(12, 17), 1.1, 1.1);
}

void paintFallback(QPainter& p, const Ink& c, SymbolFallback fallback) {
    switch (fallback) {
        case SymbolFallback::questionMark:
            paintQuestionMark(p, c);
            return;
        case SymbolFallback::scope:
            drawings().find(Symbol::scope)->second(p, c);
            return;
        case SymbolFallback::dot:
            fill(p, c);
            p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
            return;
        case SymbolFallback::ring:
            stroke(p, c);
            p.drawEllipse(QPointF(12, 12), 7.2, 7.2);
            return;
    }
}

}  // namespace

bool isKnownSymbol(std::string_view name) {
    const auto symbol = symbolNamed(name);
    return symbol && drawings().contains(*symbol);
}

namespace {

// Draws `symbol`'s drawing, or `fallback` for none, in `box` as paintSymbol describes.
void paintIn(QPainter& painter, std::optional<Symbol> symbol, const QRectF& box,
             const QColor& color, SymbolStyle style) {
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24, side / 24);
    const Ink ink{color, style.strokeScale};
    const auto& table = drawings();
    if (const auto it = symbol ? table.find(*symbol) : table.end(); it != table.end()) {
        it->second(painter, ink);
    } else {
        paintFallback(painter, ink, style.fallback);
    }
    painter.restore();
}

}  // namespace

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color,
                 SymbolStyle style) {
    paintIn(painter, symbol, box, color, style);
}

void paintSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                 SymbolStyle style) {
    paintIn(painter, symbolNamed(name), box, color, style);
}

namespace {

template <class Name>
QPixmap pixmapOf(const Name& name, const QColor& color, int size, qreal ratio, SymbolStyle style) {
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSymbol(painter, name, QRectF(0, 0, size, size), color, style);
    return pixmap;
}

template <class Name>
QIcon iconOf(const Name& name, const QColor& color, int size, SymbolStyle style) {
    QIcon icon;
    icon.addPixmap(pixmapOf(name, color, size, 1, style));
    icon.addPixmap(pixmapOf(name, color, size, 2, style));
    return icon;
}

}  // namespace

QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size, qreal ratio, SymbolStyle style) {
    return pixmapOf(symbol, color, size, ratio, style);
}

QPixmap symbolPixmap(std::string_view name, const QColor& color, int size, qreal ratio,
                     SymbolStyle style) {
    return pixmapOf(name, color, size, ratio, style);
}

QIcon symbolIcon(Symbol symbol, const QColor& color, int size, SymbolStyle style) {
    return iconOf(symbol, color, size, style);
}

QIcon symbolIcon(std::string_view name, const QColor& color, int size, SymbolStyle style) {
    return iconOf(name, color, size, style);
}

}  // namespace lumivex::ui
