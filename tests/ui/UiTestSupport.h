#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lumivex/ui/look/ReturnActivates.h"
#include "lumivex/ui/look/TabOrder.h"
#include "lumivex/ui/look/WheelScrollsView.h"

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
    // The app's keys: Return and Enter act on the focused control, as in the app.
    ReturnActivates::ensureInstalled();
    // The wheel scrolls the views, as in the app.
    WheelScrollsView::ensureInstalled();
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

// Closes the menus and drop-downs open now.
inline void closePopups() {
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
        processEvents(1);
    }
}

// Presses `key` (Return, or the keypad's Enter) with the keyboard on `control`, as the desktop
// delivers it (to the focused control): whether the control acted as a click on it does, or
// opened its drop-down or menu. A menu it opens is closed again, one that runs its own loop too.
inline bool keyActs(QWidget* control, Qt::Key key) {
    control->window()->activateWindow();
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != control) {
        ADD_FAILURE() << "the keyboard is not on " << control->metaObject()->className() << " "
                      << control->objectName().toStdString() << " but on "
                      << (QApplication::focusWidget()
                              ? QApplication::focusWidget()->metaObject()->className()
                              : "nothing");
        return false;
    }
    int clicks = 0;
    QMetaObject::Connection counted;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        counted = QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    }
    bool popup = false;
    QTimer closer;  // a menu run in its own loop is looked at and closed from inside that loop
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&popup] {
        if (QApplication::activePopupWidget()) {
            popup = true;
            closePopups();
        }
    });
    closer.start();
    QPointer<QWidget> alive = control;
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyPress(control, key, modifiers);
    closer.stop();
    QObject::disconnect(counted);
    if (QApplication::activePopupWidget()) popup = true;
    if (alive) QTest::keyRelease(alive, key, modifiers);
    closePopups();
    return clicks == 1 || popup;
}

// Every control Tab reaches in `root` that Return acts on (ReturnActivates::activates), pressed
// in turn with `key` on one view: the names of those that did not act, and how many did. A
// control an earlier one hid or took away is passed over; a window one of them opened is closed
// again and `root`'s window made active.
struct KeySweep {
    std::vector<std::string> missed;
    int acted = 0;
};
inline KeySweep sweepKey(QWidget* root, Qt::Key key) {
    KeySweep sweep;
    std::vector<QPointer<QWidget>> stops;
    for (QWidget* stop : tabStops(root)) stops.emplace_back(stop);
    for (const auto& stop : stops) {
        if (!stop || !ReturnActivates::activates(stop) || !stop->isVisibleTo(root)) continue;
        const std::string name = !stop->objectName().isEmpty() ? stop->objectName().toStdString()
                                 : !stop->accessibleName().isEmpty()
                                     ? stop->accessibleName().toStdString()
                                     : std::string(stop->metaObject()->className());
        if (keyActs(stop, key)) {
            ++sweep.acted;
        } else {
            sweep.missed.push_back(name);
        }
        processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != root->window() && window->isVisible() && window->isModal())
                window->close();
        }
        root->window()->activateWindow();
        QApplication::setActiveWindow(root->window());
        processEvents();
    }
    return sweep;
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
