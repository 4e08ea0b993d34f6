#pragma once

#include <QWidget>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/present/launcher/LauncherModel.h"

namespace lumivex::ui::launcher {

class RunningLinksRow;

// The closed page's row under Home's status line while a Focus runs: Pause or Resume, Skip rest,
// the block-edge choices with their editable minutes, and End Focus. Empty while idle.
class StatusControls : public QWidget {
  public:
    StatusControls(lumivex::launcher::LauncherModel& model, MainLoop& loop,
                   QWidget* parent = nullptr);

    RunningLinksRow* row() const { return row_; }
    void refresh();

  protected:
    // Home places the row centred at its natural width; when that width changes (a number
    // turning into its typing field, other links) it keeps its centre and takes the new width.
    bool event(QEvent* event) override;

  private:
    lumivex::launcher::LauncherModel& model_;
    RunningLinksRow* row_ = nullptr;
};

}  // namespace lumivex::ui::launcher
