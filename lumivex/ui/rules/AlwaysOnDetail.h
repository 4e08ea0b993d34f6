#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/present/alwayson/AlwaysOnEditor.h"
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
    // `moonImage` is the moon the sky renderer drew when the pane came on screen; without one
    // the header draws the vector moon.
    AlwaysOnDetail(lumivex::rules::RulesModel& rules, lumivex::alwayson::AlwaysOnEditor& editor,
                   const std::optional<QImage>& moonImage, QWidget* parent = nullptr);
    // The moon of the header: the still image or the vector glyph, 36 points square.
    QWidget* moon() const { return moon_; }
    // The still image come after all: it takes the vector glyph's place.
    void setMoonImage(const QImage& image);
    ~AlwaysOnDetail() override;
    void refresh();

    CategoryRow* categoryRow(const std::string& category) const;
    QLabel* pendingLine(const std::string& category) const;
    QPushButton* keepItOn(const std::string& category) const;
    ExactRulesSections<lumivex::alwayson::AlwaysOnEditor>& exactRules() const { return *exact_; }

  private:
    // The still image as the header shows it: 36 points square, hidden from assistive tools.
    static QWidget* stillMoon(const QImage& image, QWidget* parent);
    struct Row {
        std::string category;
        CategoryRow* toggle = nullptr;
        QWidget* pending = nullptr;
        QLabel* pendingText = nullptr;
        QPushButton* keep = nullptr;
    };

    lumivex::rules::RulesModel& rules_;
    lumivex::alwayson::AlwaysOnEditor& editor_;
    QWidget* moon_ = nullptr;
    FormSection* categories_ = nullptr;
    std::vector<Row> rows_;
    std::unique_ptr<ExactRulesSections<lumivex::alwayson::AlwaysOnEditor>> exact_;
};

}  // namespace lumivex::ui::rules
