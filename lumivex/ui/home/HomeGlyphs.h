#pragma once

#include <QColor>
#include <QRectF>
#include <string_view>

class QPainter;

namespace lumivex::ui {

// Home's small symbols drawn with lines, each fitted to `box`: "slider.horizontal.3",
// "chart.bar", "gearshape", "info.circle", "text.viewfinder", "checkmark.shield",
// "exclamationmark.arrow.circlepath", "lock.rotation", "exclamationmark.triangle",
// "lock.trianglebadge.exclamationmark", "timer". An unknown name draws a small circle.
void drawHomeGlyph(QPainter& painter, std::string_view name, const QRectF& box, const QColor& ink);

}  // namespace lumivex::ui
