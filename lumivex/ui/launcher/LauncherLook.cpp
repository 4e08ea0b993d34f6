#include "lumivex/ui/launcher/LauncherLook.h"

#include <QWidget>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

QColor color(const QWidget* widget, const Theme::ThemeColor& themeColor, double opacity) {
    QColor c = resolve(themeColor, appearanceOf(widget));
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

QFont sans(double pointSize, Theme::FontWeight weight, bool monospacedDigits) {
    return toQFont(
        Theme::FontRole{Theme::FontDesign::system, pointSize, weight, monospacedDigits, false});
}

QFont serif(double pointSize) {
    return toQFont(Theme::serif(pointSize));
}

QString literalTitle(std::string_view text) {
    QString title = qs(text);
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title;
}

}  // namespace lumivex::ui::launcher
