#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace lumivex::ui::rules {

class ToggleSwitch;

// A category toggle: the category's icon and name, its coloured dot while armed, "always on"
// when Always on guards it, and the switch at the trailing edge.
class CategoryRow : public QWidget {
  public:
    CategoryRow(const std::string& category, const std::string& displayName,
                const std::string& alwaysOnCaption, std::function<void(bool)> onToggle,
                QWidget* parent = nullptr);
    void display(bool armed, bool alwaysOn, bool enabled, const std::string& help);
    ToggleSwitch* toggle() const { return toggle_; }

  private:
    std::string category_;
    class Dot* dot_ = nullptr;
    QLabel* alwaysOn_ = nullptr;
    ToggleSwitch* toggle_ = nullptr;
};

}  // namespace lumivex::ui::rules
