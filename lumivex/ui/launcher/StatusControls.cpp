#include "lumivex/ui/launcher/StatusControls.h"

#include <QEvent>
#include <QHBoxLayout>

#include "lumivex/ui/launcher/RunningLinksRow.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::ui::launcher {

StatusControls::StatusControls(lumivex::launcher::LauncherModel& model, MainLoop& loop,
                               QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_ = new RunningLinksRow(model_, RunningLinksRow::Page::closed, this);
    layout->addWidget(row_);
    observeChanges(this, loop, model_.changed(), [this] { refresh(); });
    refresh();
}

bool StatusControls::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        const QSize hint = sizeHint();
        if (hint != size()) {
            const int centre = geometry().center().x();
            setGeometry(centre - hint.width() / 2, y(), hint.width(), hint.height());
        }
    }
    return handled;
}

void StatusControls::refresh() {
    setVisible(model_.engineState() != AppState::idle);
    row_->refresh();
}

}  // namespace lumivex::ui::launcher
