#include "lumivex/ui/launcher/StatusControls.h"

#include <QHBoxLayout>

#include "lumivex/ui/launcher/RunningLinksRow.h"
#include "lumivex/ui/platform/Observe.h"

namespace lumivex::ui::launcher {

namespace {
struct ModelChanges {
    lumivex::launcher::LauncherModel& model;
    Subscription subscribe(std::function<void()> observer) const {
        return model.onChange(std::move(observer));
    }
};
}  // namespace

StatusControls::StatusControls(lumivex::launcher::LauncherModel& model, MainLoop& loop,
                               QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    row_ = new RunningLinksRow(model_, RunningLinksRow::Page::closed, this);
    layout->addWidget(row_);
    ModelChanges changes{model_};
    observeChanges(this, loop, changes, [this] { refresh(); });
    refresh();
}

void StatusControls::refresh() {
    setVisible(model_.engineState() != AppState::idle);
    row_->refresh();
}

}  // namespace lumivex::ui::launcher
