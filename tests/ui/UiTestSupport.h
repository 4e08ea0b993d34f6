#pragma once

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumivex::ui::test {

// The one application object of a widget test program, made on first use. Tests run with the
// offscreen platform unless the environment picks another.
inline QApplication& application() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "lumivex-ui-tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Lets Qt deliver what is queued (posted calls, zero-length timers, paint and layout events).
inline void processEvents(int passes = 3) {
    for (int i = 0; i < passes; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Where the keyboard's focus goes on `count` presses of `key` (Tab or Shift+Tab) from `from`.
inline std::vector<QWidget*> focusStops(QWidget* from, Qt::Key key, int count) {
    from->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops;
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        QTest::keyClick(focused, key);
        stops.push_back(QApplication::focusWidget());
    }
    return stops;
}

// The contrast of two opaque colours, 1 to 21 (the WCAG ratio of relative luminances).
inline double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace lumivex::ui::test
