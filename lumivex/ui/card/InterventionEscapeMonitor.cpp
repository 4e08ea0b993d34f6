#include "lumivex/ui/card/InterventionEscapeMonitor.h"

#include <QApplication>
#include <QKeyEvent>

#include "lumivex/ui/door/KeyableInterventionPanel.h"

namespace lumivex::ui {

InterventionEscapeMonitor::InterventionEscapeMonitor(QWidget* host, std::function<void()> onEscape)
    : QObject(host), host_(host), onEscape_(std::move(onEscape)) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

InterventionEscapeMonitor::~InterventionEscapeMonitor() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool InterventionEscapeMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (!host_ || !onEscape_) return false;
    QWidget* hostWindow = host_->window();
    if (!hostWindow || !hostWindow->isVisible()) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // A key is offered to the focused widget first and to its parents after; the window's own
    // delivery is the same key again.
    if (!target || target->window() != hostWindow) return false;
    if (!isEscape(*static_cast<QKeyEvent*>(event))) return false;
    if (KeyableInterventionPanel::find(hostWindow)) return false;
    const auto action = onEscape_;
    action();
    return true;
}

}  // namespace lumivex::ui
