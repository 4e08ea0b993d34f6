#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <vector>

#include "lumivex/present/rules/RulesModel.h"

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace lumivex::ui::rules {

class CategoryRow;
class FormSection;
class SymbolButton;
template <class Model>
class ExactRulesSections;

// The Focus name field: the draft while it has focus, the name otherwise; Return renames, Escape
// keeps the old name, and losing focus renames with the draft.
class NameField : public QLineEdit {
  public:
    NameField(lumivex::rules::RulesModel& model, QWidget* parent = nullptr);
    void refresh();

    // 0 … 1: how far the hover fill and the focus outline have come in.
    double hoverLevel() const { return hoverLevel_; }
    double focusLevel() const { return focusLevel_; }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Eases a level towards 0 or 1 over 0.12 s, or jumps there with Reduce Motion.
    void ease(QVariantAnimation& animation, double& level, double target);

    lumivex::rules::RulesModel& model_;
    double hoverLevel_ = 0;
    double focusLevel_ = 0;
    QVariantAnimation hoverAnimation_;
    QVariantAnimation focusAnimation_;
};

// A time-of-day field that reports a change when editing ends or an arrow steps it.
class TimeField : public QTimeEdit {
  public:
    using QTimeEdit::QTimeEdit;
    std::function<void(QTime)> changed;
    void stepBy(int steps) override;
};

// One schedule window: From, to, To, "Open now", remove; below, the seven day buttons.
class ScheduleRowWidget : public QWidget {
  public:
    ScheduleRowWidget(lumivex::rules::RulesModel& model, QWidget* parent = nullptr);
    void display(const lumivex::rules::FocusSchedules::ScheduleRow& row);
    TimeField* fromField() const { return from_; }
    TimeField* toField() const { return to_; }
    QAbstractButton* dayButton(int weekday) const;
    QLabel* openNow() const { return openNow_; }
    SymbolButton* removeButton() const { return remove_; }

  private:
    lumivex::rules::RulesModel& model_;
    Uuid id_;
    TimeField* from_ = nullptr;
    TimeField* to_ = nullptr;
    QLabel* openNow_ = nullptr;
    SymbolButton* remove_ = nullptr;
    std::vector<QAbstractButton*> days_;
};

// The form of one Focus: header (symbol and name), "Notice these", schedules, rest mode, sites
// and apps.
class FocusForm : public QWidget {
  public:
    explicit FocusForm(lumivex::rules::RulesModel& model, QWidget* parent = nullptr);
    ~FocusForm() override;
    void refresh();

    QToolButton* symbolMenuButton() const { return symbol_; }
    NameField* nameField() const { return name_; }
    QLabel* runningNotice() const { return runningNotice_; }
    CategoryRow* categoryRow(const std::string& category) const;
    ScheduleRowWidget* scheduleRow(std::size_t index) const;
    SymbolButton* addScheduleButton() const { return addSchedule_; }
    FormSection* scheduleSection() const { return schedules_; }
    QComboBox* restPicker() const { return rest_; }
    ExactRulesSections<lumivex::rules::FocusExactRules>& exactRules() const { return *exact_; }

  private:
    void buildHeader(QVBoxLayout* column);
    void buildCategories(QVBoxLayout* column);
    void buildSchedules(QVBoxLayout* column);
    void buildRest(QVBoxLayout* column);

    lumivex::rules::RulesModel& model_;
    QToolButton* symbol_ = nullptr;
    NameField* name_ = nullptr;
    QLabel* runningNotice_ = nullptr;
    FormSection* categories_ = nullptr;
    std::vector<CategoryRow*> categoryRows_;
    FormSection* schedules_ = nullptr;
    QVBoxLayout* scheduleRows_ = nullptr;
    std::vector<ScheduleRowWidget*> scheduleWidgets_;
    std::vector<Uuid> shownWindowIDs_;
    SymbolButton* addSchedule_ = nullptr;
    FormSection* restSection_ = nullptr;
    QComboBox* rest_ = nullptr;
    std::vector<lumivex::rules::FocusRest::Choice> shownRestChoices_;
    std::unique_ptr<ExactRulesSections<lumivex::rules::FocusExactRules>> exact_;
};

}  // namespace lumivex::ui::rules
