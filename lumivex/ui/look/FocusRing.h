#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace lumivex::ui {

// The ring a control wears while the keyboard is on it: a capsule of `box` in `ink`, a little
// softened, two pixels wide, never filled.
void paintFocusRing(QPainter& p, const QRectF& box, QColor ink);

}  // namespace lumivex::ui
