#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "lumivex/present/rules/RulesModel.h"

class QLabel;
class QVBoxLayout;

namespace lumivex::ui::rules {

class SymbolButton;
class SidebarRowWidget;

// The Rules sidebar: the Always on row, one row per Focus with its selection radio, and the add
// and delete buttons under them. Up and Down move the highlight; Return renames.
class RulesSidebar : public QWidget {
  public:
    explicit RulesSidebar(lumivex::rules::RulesModel& model, QWidget* parent = nullptr);
    void refresh();

    SidebarRowWidget* row(const std::string& id) const;
    SymbolButton* addButton() const { return add_; }
    SymbolButton* removeButton() const { return remove_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuildRows(const std::vector<lumivex::rules::RulesModel::SidebarRow>& focusRows);

    lumivex::rules::RulesModel& model_;
    QVBoxLayout* focusColumn_ = nullptr;
    SidebarRowWidget* alwaysOn_ = nullptr;
    std::vector<SidebarRowWidget*> rows_;
    std::vector<lumivex::rules::RulesModel::SidebarRow> shown_;
    SymbolButton* add_ = nullptr;
    SymbolButton* remove_ = nullptr;
};

// One row of the sidebar: radio (or its invisible place), glyph, name and summary.
class SidebarRowWidget : public QWidget {
  public:
    SidebarRowWidget(lumivex::rules::RulesModel& model, QWidget* parent = nullptr);
    void display(const lumivex::rules::RulesModel::SidebarRow& row);
    const lumivex::rules::RulesModel::SidebarRow& data() const { return row_; }
    SymbolButton* radio() const { return radio_; }
    QLabel* nameLabel() const { return name_; }
    // The context menu of a Focus row, built as it is shown; none for the Always on row.
    class QMenu* makeContextMenu(QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    lumivex::rules::RulesModel& model_;
    lumivex::rules::RulesModel::SidebarRow row_;
    SymbolButton* radio_ = nullptr;
    class GlyphLabel* glyph_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* summary_ = nullptr;
};

}  // namespace lumivex::ui::rules
