#pragma once

#include <QWidget>
#include <vector>

#include "lumivex/present/launcher/LauncherModel.h"

class QHBoxLayout;

namespace lumivex::ui::launcher {

class EditableNumber;
class QuietLink;

// A row of links acting on the running Focus: the open launcher's readout row or the closed
// page's row under the status line. At a block's edge the closed page's row carries each offer's
// editable minutes after its link.
class RunningLinksRow : public QWidget {
  public:
    enum class Page { launcher, closed };

    RunningLinksRow(lumivex::launcher::LauncherModel& model, Page page, QWidget* parent = nullptr);

    // Reads the model again; the row is rebuilt only when its links change kind, so a number
    // being typed keeps its field.
    void refresh();

    std::vector<QuietLink*> links() const;
    std::vector<EditableNumber*> numbers() const;

  private:
    struct Entry {
        QuietLink* link = nullptr;
        EditableNumber* number = nullptr;
    };
    using Shape = std::vector<std::pair<int, int>>;

    static Shape shapeOf(const std::vector<lumivex::launcher::RunningLink>& links);
    void rebuild(const std::vector<lumivex::launcher::RunningLink>& links);
    EditableNumber* makeNumber(const FocusBoundaryOffer& offer);
    // The Tab stops of the current entries, in the row's order.
    std::vector<QWidget*> entryStops() const;

    lumivex::launcher::LauncherModel& model_;
    Page page_;
    QHBoxLayout* layout_ = nullptr;
    Shape shape_;
    std::vector<Entry> entries_;
    std::vector<lumivex::launcher::RunningLink> current_;
    // The stop of the row that had the keyboard when it was made again, to have it again.
    int refocusStop_ = -1;
};

}  // namespace lumivex::ui::launcher
