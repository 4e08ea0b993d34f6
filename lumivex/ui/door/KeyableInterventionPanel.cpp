#include "lumivex/ui/door/KeyableInterventionPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace lumivex::ui {

namespace {

std::vector<KeyableInterventionPanel*>& livePanels() {
    static std::vector<KeyableInterventionPanel*> panels;
    return panels;
}

}  // namespace

KeyableInterventionPanel::KeyableInterventionPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // It takes the focus as it comes up and on a click, but is no stop for Tab: it draws no
    // focus ring, and Tab goes round the card's controls.
    setFocusPolicy(Qt::ClickFocus);
    livePanels().push_back(this);
    InterventionKeyboard::ensureInstalled();
}

KeyableInterventionPanel::~KeyableInterventionPanel() {
    auto& panels = livePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void KeyableInterventionPanel::makeKey() {
    // A menu or drop-down of the app open now would float over the panel and keep the keys while
    // it is open, and closing it later would hand them to the window it came from: it goes first.
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    show();
    raise();
    activateWindow();
}

KeyableInterventionPanel* KeyableInterventionPanel::find(const QWidget* window) {
    if (!window) return nullptr;
    for (auto* panel : livePanels()) {
        if (panel == window) return panel;
    }
    return nullptr;
}

bool isEscape(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    return event.key() == Qt::Key_Escape || event.text() == QString(QChar(27));
}

void InterventionKeyboard::ensureInstalled() {
    static QPointer<InterventionKeyboard> installed;
    if (installed || !qApp) return;
    installed = new InterventionKeyboard(qApp);
    qApp->installEventFilter(installed);
}

bool InterventionKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const Seen seen{event, int(event->type()), key.key(), int(key.modifiers().toInt()),
                    key.timestamp()};
    // The same event handed on to a parent after a child ignored it was looked at already.
    const bool handedOn = seen == last_ && lastWatched_ && lastWatched_ != watched &&
                          widget->isAncestorOf(static_cast<const QWidget*>(lastWatched_.data()));
    last_ = seen;
    lastWatched_ = watched;
    if (handedOn) return false;
    auto* panel = KeyableInterventionPanel::find(widget->window());
    if (!panel) return false;
    // The monitor sees Escape first too: it may swallow a key not meant for the panel (one
    // pressed as the panel came up).
    if (panel->keyMonitor_) {
        auto monitor = panel->keyMonitor_;  // the monitor may replace or close the panel
        if (monitor(key)) return true;
    }
    if (isEscape(key) && panel->escapeHandler_) {
        auto handler = panel->escapeHandler_;  // the handler may replace or close the panel
        handler();
        return true;
    }
    return false;
}

}  // namespace lumivex::ui
