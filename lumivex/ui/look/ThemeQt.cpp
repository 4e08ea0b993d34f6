#include "lumivex/ui/look/ThemeQt.h"

#include "lumivex/ui/look/AppLook.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFontDatabase>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace lumivex::ui {

namespace {
constexpr char kAppearance[] = "lumivexAppearance";
constexpr char kReduceMotion[] = "lumivexReduceMotion";

// The nearest setting of `name` on the widget, its ancestors or the application.
QVariant inherited(const QWidget* widget, const char* name) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(name);
        if (v.isValid()) return v;
    }
    if (qApp) return qApp->property(name);
    return {};
}

void repaintAll(QObject* target) {
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        widget->update();
        for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
    } else if (target == qApp) {
        for (QWidget* w : QApplication::allWidgets()) w->update();
    }
}

int channel(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}
}  // namespace

QColor toQColor(std::uint32_t rgb, double opacity) {
    QColor c(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QColor toQColor(const Theme::HexColor& color) {
    return toQColor(color.rgb, color.opacity);
}

QColor resolve(const Theme::ThemeColor& color, Theme::Appearance appearance) {
    return toQColor(color.resolved(appearance));
}

namespace {
// The resolution Qt lays fonts out at when it turns a point size into pixels: the logical one of
// the screen, as for a font used without a paint device.
double fontDpi() {
    const QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : 96;
}
}  // namespace

void setDesignSize(QFont& font, double points) {
    // Handed to Qt as a fractional point size, never a whole pixel count, so 20.5 stays 20.5.
    font.setPointSizeF(std::max(points, 0.5) * 72.0 / fontDpi());
}

double designSize(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * fontDpi() / 72.0;
}

QFont toQFont(const Theme::FontRole& role) {
    QFont font;
    switch (role.design) {
        case Theme::FontDesign::serif:
            font = QFont(QString::fromUtf8(Theme::kSerifFamily.data(),
                                           qsizetype(Theme::kSerifFamily.size())));
            break;
        case Theme::FontDesign::monospaced:
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            break;
        case Theme::FontDesign::system:
            font = QApplication::font();
            break;
    }
    setDesignSize(font, role.pointSize);
    switch (role.weight) {
        case Theme::FontWeight::regular:
            font.setWeight(QFont::Normal);
            break;
        case Theme::FontWeight::medium:
            font.setWeight(QFont::Medium);
            break;
        case Theme::FontWeight::semibold:
            font.setWeight(QFont::DemiBold);
            break;
    }
    return font;
}

QColor mixColor(const QColor& color, const QColor& other, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor(
        channel(mix(color.red(), other.red())), channel(mix(color.green(), other.green())),
        channel(mix(color.blue(), other.blue())), channel(mix(color.alpha(), other.alpha())));
}

Theme::Appearance appearanceOf(const QWidget* widget) {
    const QVariant v = inherited(widget, kAppearance);
    if (v.isValid())
        return v.toInt() == int(Theme::Appearance::dark) ? Theme::Appearance::dark
                                                         : Theme::Appearance::light;
    const QColor window = widget ? widget->palette().color(QPalette::Window)
                                 : QApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? Theme::Appearance::dark : Theme::Appearance::light;
}

void setAppearance(QObject* target, Theme::Appearance appearance) {
    if (!target) return;
    target->setProperty(kAppearance, int(appearance));
    repaintAll(target);
}

bool hasOwnAppearance(const QWidget* widget) {
    return widget && widget->property(kAppearance).isValid();
}

bool isAppearanceChange(const QEvent* event) {
    return event && event->type() == QEvent::DynamicPropertyChange &&
           static_cast<const QDynamicPropertyChangeEvent*>(event)->propertyName() == kAppearance;
}

bool reduceMotionOf(const QWidget* widget) {
    const QVariant v = inherited(widget, kReduceMotion);
    return v.isValid() && v.toBool();
}

void setReduceMotion(QObject* target, bool reduceMotion) {
    if (!target) return;
    target->setProperty(kReduceMotion, reduceMotion);
    repaintAll(target);
}

}  // namespace lumivex::ui
