#pragma once

#include <QColor>

class QScrollBar;

namespace lumivex::ui {

// A scroll bar that stays quiet over the sky: a thin rounded thumb in `ink` at 45 % opacity, no
// track and no arrows. The platform's own bar draws a light trough whatever the sky's hour.
void setQuietScrollBar(QScrollBar* bar, QColor ink);

}  // namespace lumivex::ui
