#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/present/rules/RulesModel.h"

class QScrollArea;

namespace lumivex::ui {
class MoonStillImage;
}

namespace lumivex::ui::rules {

class AlwaysOnDetail;
class FocusForm;
class RulesSidebar;

// The Rules pane: the sidebar on the left, the detail of the highlighted row on the right (a
// Focus's form or the Always on detail), and the delete confirmation. It draws the model and
// forwards input to it; the model outlives it.
class RulesView : public QWidget {
  public:
    RulesView(lumivex::rules::RulesModel& model, MainLoop& loop, QWidget* parent = nullptr);
    ~RulesView() override;
    // Draws the model as it stands now (also run after every change it announces).
    void refresh();

    RulesSidebar* sidebar() const { return sidebar_; }
    FocusForm* focusForm() const { return form_; }
    AlwaysOnDetail* alwaysOnDetail() const { return alwaysOn_; }
    QMessageBox* deleteConfirmation() const { return confirmation_; }
    // Whether the Always on header's still moon is still being drawn (its vector moon shows).
    bool moonArriving() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showDeletionPrompt();

    lumivex::rules::RulesModel& model_;
    RulesSidebar* sidebar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* detail_ = nullptr;
    FocusForm* form_ = nullptr;
    AlwaysOnDetail* alwaysOn_ = nullptr;
    const lumivex::alwayson::AlwaysOnEditor* alwaysOnFor_ = nullptr;
    std::string shownID_;  // the row whose detail shows
    // The Always on header's still moon, asked for when the pane is made, at the screen's
    // scale; none comes without a sky renderer.
    std::unique_ptr<MoonStillImage> moonImage_;
    QPointer<QMessageBox> confirmation_;
};

}  // namespace lumivex::ui::rules
