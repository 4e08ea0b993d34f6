#include "lumivex/ui/look/WheelScrollsView.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>

namespace lumivex::ui {

namespace {

QPointer<WheelScrollsView>& installedFilter() {
    static QPointer<WheelScrollsView> filter;
    return filter;
}

bool holdsAValue(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

}  // namespace

void WheelScrollsView::ensureInstalled() {
    auto& filter = installedFilter();
    if (filter || !qApp) return;
    filter = new WheelScrollsView(qApp);
    qApp->installEventFilter(filter);
}

bool WheelScrollsView::installed() {
    return !installedFilter().isNull();
}

bool WheelScrollsView::passesWheelOn(const QWidget* control) {
    return control && holdsAValue(control) && !control->hasFocus();
}

bool WheelScrollsView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType()) {
        return false;
    }
    auto* control = static_cast<QWidget*>(watched);
    if (type == QEvent::Polish) {
        // A turn of the wheel passing over the control does not hand it the keyboard; a click or
        // Tab still does.
        if (holdsAValue(control) && control->focusPolicy() == Qt::WheelFocus) {
            control->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (!passesWheelOn(control)) return false;
    const auto& wheel = static_cast<const QWheelEvent&>(*event);
    // The nearest scrolling view around the control scrolls, as over any other part of it.
    for (QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(outer);
        if (!area || !area->viewport()->isAncestorOf(control)) continue;
        QWidget* viewport = area->viewport();
        QWheelEvent handed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                           wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                           wheel.modifiers(), wheel.phase(), wheel.inverted());
        QCoreApplication::sendEvent(viewport, &handed);
        event->accept();
        return true;
    }
    // Outside a scrolling view the turn goes on to the control's parents, untouched.
    event->ignore();
    return true;
}

}  // namespace lumivex::ui
