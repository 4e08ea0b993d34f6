#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/present/rules/RulesModel.h"

class QLabel;
class QPushButton;

namespace lumivex::ui::rules {

class CategoryRow;
class FormSection;
template <class Model>
class ExactRulesSections;

// The Always on detail: the header with the lit-day moon, then the Always on editor: its
// categories with their pending turn-offs, its sites and its apps.
class AlwaysOnDetail : public QWidget {
  public:
    AlwaysOnDetail(lumivex::rules::RulesModel& rules, lumivex::rules::AmbientEditorModel& editor,
                   QWidget* parent = nullptr);
    ~AlwaysOnDetail() override;
    void refresh();

    CategoryRow* categoryRow(const std::string& category) const;
    QLabel* pendingLine(const std::string& category) const;
    QPushButton* keepItOn(const std::string& category) const;
    ExactRulesSections<lumivex::rules::AmbientEditorModel>& exactRules() const { return *exact_; }

  private:
    struct Row {
        std::string category;
        CategoryRow* toggle = nullptr;
        QWidget* pending = nullptr;
        QLabel* pendingText = nullptr;
        QPushButton* keep = nullptr;
    };

    lumivex::rules::RulesModel& rules_;
    lumivex::rules::AmbientEditorModel& editor_;
    FormSection* categories_ = nullptr;
    std::vector<Row> rows_;
    std::unique_ptr<ExactRulesSections<lumivex::rules::AmbientEditorModel>> exact_;
};

}  // namespace lumivex::ui::rules
