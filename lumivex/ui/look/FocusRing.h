#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace lumivex::ui {

// The ring a control wears while the keyboard is on it: a capsule of `box` in `ink`, a little
// softened, two pixels wide, never filled.
void paintFocusRing(QPainter& p, const QRectF& box, QColor ink);
// The same ring on a rounded rectangle of corner `radius`, for a control that is not a capsule.
void paintFocusRing(QPainter& p, const QRectF& box, QColor ink, double radius);

}  // namespace lumivex::ui
