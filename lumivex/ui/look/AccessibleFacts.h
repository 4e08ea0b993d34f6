#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace lumivex::ui {

// What assistive technology is told about one widget beyond its accessible name: its role, a
// value and a hint, whether it is checked or selected, named actions, and whether it is one
// element whose children are not read on their own, or hidden altogether (decorations). The
// facts live on the widget; its accessible interface reads them at every question.
// The description is the value and then the hint, joined by ", ", and exactly that: once either
// is set, an empty one stays empty (Qt would read the tooltip in its place).
class AccessibleFacts final : public QObject {
  public:
    // The facts of `widget`, made on first use. Set them before the widget is first shown.
    static AccessibleFacts& of(QWidget* widget);
    // None when the widget has no facts of its own.
    static AccessibleFacts* find(const QObject* widget);

    AccessibleFacts& role(QAccessible::Role role);
    AccessibleFacts& hidden(bool hidden = true);
    // One element: its children are not offered on their own.
    AccessibleFacts& leaf(bool leaf = true);
    AccessibleFacts& value(const QString& value);
    AccessibleFacts& hint(const QString& hint);
    // Checkable from the first call on.
    AccessibleFacts& checked(bool checked);
    AccessibleFacts& selected(bool selected);
    // The default action (a button's press); a button without one is clicked.
    AccessibleFacts& press(std::function<void()> action);
    // Named actions, offered while set; an empty list removes them.
    using NamedAction = std::pair<QString, std::function<void()>>;
    AccessibleFacts& actions(std::vector<NamedAction> actions);

    std::optional<QAccessible::Role> roleOverride;
    bool isHidden = false;
    bool isLeaf = false;
    std::optional<QString> valueText;
    std::optional<QString> hintText;
    std::optional<bool> isChecked;
    bool isSelected = false;
    std::function<void()> pressAction;
    std::vector<NamedAction> namedActions;

  private:
    explicit AccessibleFacts(QWidget* widget);
    void changed(QAccessible::Event event);
    void stateChanged(QAccessible::State changes);
    QWidget* widget_;
};

}  // namespace lumivex::ui
