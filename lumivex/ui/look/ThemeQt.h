#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

#include "lumivex/theme/Theme.h"

class QEvent;
class QObject;
class QWidget;

namespace lumivex::ui {

// Theme values as Qt takes them.
QColor toQColor(std::uint32_t rgb, double opacity = 1);
QColor toQColor(const Theme::HexColor& color);
QColor resolve(const Theme::ThemeColor& color, Theme::Appearance appearance);
// A shared font role; design sizes are points, which are Qt's device-independent pixels.
QFont toQFont(const Theme::FontRole& role);
// Gives `font` a design size in points (device-independent pixels), half points included: the
// size is kept as asked, not rounded to a whole pixel. (Qt's font engine still draws each face at
// a whole pixel size.)
void setDesignSize(QFont& font, double points);
// The design size of `font` in points, whether it was given in pixels or in points.
double designSize(const QFont& font);
// `color` mixed towards `other` by `t` (0…1), opacity included.
QColor mixColor(const QColor& color, const QColor& other, double t);

// What a view inherits from the views around it, like the appearance and the Reduce Motion
// setting: set on a widget, it holds for the widget and everything inside it; set on the
// application, for every widget that has no setting of its own.
//
// The appearance without any setting follows the palette: a dark window colour draws dark.
Theme::Appearance appearanceOf(const QWidget* widget);
void setAppearance(QObject* target, Theme::Appearance appearance);
// Whether `event` tells its object that an appearance was set on it.
bool isAppearanceChange(const QEvent* event);
bool reduceMotionOf(const QWidget* widget);
void setReduceMotion(QObject* target, bool reduceMotion);

}  // namespace lumivex::ui
