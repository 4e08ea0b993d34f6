#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "lumivex/theme/Theme.h"

class QWidget;

// Colours and fonts of the launcher and the running readout, as the widget's appearance
// resolves them.
namespace lumivex::ui::launcher {

QColor color(const QWidget* widget, const Theme::ThemeColor& color, double opacity = 1);
QFont sans(double pointSize, Theme::FontWeight weight = Theme::FontWeight::regular,
           bool monospacedDigits = false);
QFont serif(double pointSize);

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Text for a menu item or button title: "&" stays a character instead of marking a mnemonic.
QString literalTitle(std::string_view text);

}  // namespace lumivex::ui::launcher
