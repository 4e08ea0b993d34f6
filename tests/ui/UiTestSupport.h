#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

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

}  // namespace lumivex::ui::test
