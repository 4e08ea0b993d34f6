#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;

namespace lumivex::ui {

// A row of words that look projected into the sky, one of them chosen: the chosen one in the
// selected ink with a glow and an underline, a hovered one in that ink at 0.7, the rest in the
// rest ink. The host owns the selection: `onSelect` is told the term chosen (again when it is
// chosen again) and the host calls setSelection. Terms are shown by index.
class ProjectionTermPicker : public QWidget {
  public:
    struct Inks {
        QColor selected;
        QColor rest;
        QColor glow;
    };

    ProjectionTermPicker(const QString& label, std::vector<QString> titles, Inks inks,
                         QWidget* parent = nullptr);

    void setSelection(int index);
    int selection() const { return selection_; }
    std::optional<int> hovered() const { return hovered_; }
    void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }
    QAbstractButton* termButton(int index) const;
    int count() const { return int(buttons_.size()); }
    // The ink a term is drawn in now.
    QColor inkOf(int index) const;

  private:
    friend class ProjectionTerm;
    void enter(int index);
    void leave(int index);
    void choose(int index);

    std::vector<QAbstractButton*> buttons_;
    Inks inks_;
    int selection_ = 0;
    std::optional<int> hovered_;
    std::function<void(int)> onSelect_;
};

}  // namespace lumivex::ui
