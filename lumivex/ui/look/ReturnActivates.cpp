#include "lumivex/ui/look/ReturnActivates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>

namespace lumivex::ui {

namespace {

QPointer<ReturnActivates>& installedFilter() {
    static QPointer<ReturnActivates> filter;
    return filter;
}

}  // namespace

bool isPlainReturn(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void ReturnActivates::ensureInstalled() {
    auto& filter = installedFilter();
    if (filter || !qApp) return;
    filter = new ReturnActivates(qApp);
    qApp->installEventFilter(filter);
}

bool ReturnActivates::installed() {
    return !installedFilter().isNull();
}

bool ReturnActivates::activates(const QWidget* control) {
    if (!control || !control->isEnabled() || !control->isVisible()) return false;
    // In a dialog Return is the dialog's: it presses the default button (a confirmation's Cancel,
    // never its destructive button), or the focused one that is a default of its own.
    if (qobject_cast<const QDialog*>(control->window())) return false;
    if (qobject_cast<const QAbstractButton*>(control)) return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return !combo->isEditable();
    return false;
}

bool ReturnActivates::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        // Every press comes after its shortcut override: a press seen after either is a new one.
        offer_ = {};
        offeredTo_ = nullptr;
        return false;
    }
    if (type != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isPlainReturn(key)) {
        offer_ = {};
        offeredTo_ = nullptr;
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const Offer seen{event, key.timestamp(), key.key()};
    const bool handedOn =
        seen == offer_ && offeredTo_ && offeredTo_ != widget && widget->isAncestorOf(offeredTo_);
    if (!handedOn) {
        // The first to see the press is the control the keyboard is on: it answers first.
        offer_ = seen;
        offeredTo_ = widget;
        return false;
    }
    QWidget* control = offeredTo_;
    if (!activates(control)) return false;  // a field's Return goes on to its parents
    offer_ = {};
    offeredTo_ = nullptr;
    event->accept();
    if (key.isAutoRepeat()) return true;  // one press, one action
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->showPopup();
    }
    return true;
}

}  // namespace lumivex::ui
