#include "lumivex/ui/look/AccessibleFacts.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace lumivex::ui {

namespace {

const char* const kProperty = "lumivexAccessibleFacts";

QString plainText(QString text) {
    return text.remove(QLatin1Char('&'));
}

class FactsAccessible final : public QAccessibleWidget {
  public:
    FactsAccessible(QWidget* widget, AccessibleFacts& facts)
        : QAccessibleWidget(widget, naturalRole(widget)), facts_(&facts) {}

    static QAccessible::Role naturalRole(QWidget* widget) {
        if (widget->isWindow()) return QAccessible::Window;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        if (qobject_cast<QLabel*>(widget)) return QAccessible::StaticText;
        return QAccessible::Client;
    }

    QAccessible::Role role() const override {
        if (facts_ && facts_->roleOverride) return *facts_->roleOverride;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                if (facts_ && facts_->isHidden) return QString();
                QString name = widget()->accessibleName();
                if (!name.isEmpty()) return name;
                if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                    return plainText(button->text());
                if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
                return QAccessibleWidget::text(t);
            }
            case QAccessible::Description:
                if (facts_ && facts_->isHidden) return QString();
                if (facts_ && (facts_->valueText || facts_->hintText)) {
                    // A reader here reads the description after the name: the value, then
                    // what the control does.
                    QStringList parts;
                    if (facts_->valueText && !facts_->valueText->isEmpty())
                        parts << *facts_->valueText;
                    if (facts_->hintText && !facts_->hintText->isEmpty())
                        parts << *facts_->hintText;
                    return parts.join(QStringLiteral(", "));
                }
                return QAccessibleWidget::text(t);
            case QAccessible::Value:
                if (facts_ && facts_->valueText) return *facts_->valueText;
                return QAccessibleWidget::text(t);
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (auto* button = qobject_cast<QAbstractButton*>(widget());
            button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        if (!facts_) return s;
        if (facts_->isHidden) s.invisible = true;
        if (facts_->isChecked) {
            s.checkable = true;
            s.checked = *facts_->isChecked;
        }
        if (facts_->isSelected) {
            s.selectable = true;
            s.selected = true;
        }
        return s;
    }

    int childCount() const override { return closed() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return closed() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return closed() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override {
        if (!facts_ || facts_->isHidden) return {};
        QStringList names;
        if (pressable()) names << pressAction();
        for (const auto& [name, action] : facts_->namedActions) names << name;
        return names;
    }
    void doAction(const QString& name) override {
        if (!facts_ || !widget()->isEnabled()) return;
        if (name == pressAction() && pressable()) {
            if (facts_->pressAction) {
                const auto action = facts_->pressAction;
                action();
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
                button->click();
            }
            return;
        }
        for (const auto& [actionName, action] : facts_->namedActions) {
            if (actionName == name) {
                const auto run = action;
                run();
                return;
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool closed() const { return !facts_ || facts_->isHidden || facts_->isLeaf; }
    bool pressable() const {
        return facts_->pressAction || qobject_cast<QAbstractButton*>(widget()) != nullptr;
    }
    QPointer<AccessibleFacts> facts_;
};

QAccessibleInterface* factsFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    AccessibleFacts* facts = AccessibleFacts::find(object);
    return facts ? new FactsAccessible(static_cast<QWidget*>(object), *facts) : nullptr;
}

}  // namespace

AccessibleFacts::AccessibleFacts(QWidget* widget) : QObject(widget), widget_(widget) {
    static const bool installed = (QAccessible::installFactory(factsFactory), true);
    (void)installed;
}

AccessibleFacts* AccessibleFacts::find(const QObject* widget) {
    if (!widget) return nullptr;
    const QVariant v = widget->property(kProperty);
    return v.isValid() ? static_cast<AccessibleFacts*>(v.value<QObject*>()) : nullptr;
}

AccessibleFacts& AccessibleFacts::of(QWidget* widget) {
    if (AccessibleFacts* facts = find(widget)) return *facts;
    auto* facts = new AccessibleFacts(widget);
    widget->setProperty(kProperty, QVariant::fromValue<QObject*>(facts));
    // An interface made before the facts existed (Qt makes one for every accessible event, such
    // as a change of name) is dropped; the next question makes ours.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(widget)) {
        if (!dynamic_cast<FactsAccessible*>(old))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    return *facts;
}

void AccessibleFacts::changed(QAccessible::Event event) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(widget_, event);
    QAccessible::updateAccessibility(&e);
}

void AccessibleFacts::stateChanged(QAccessible::State changes) {
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent e(widget_, changes);
    QAccessible::updateAccessibility(&e);
}

AccessibleFacts& AccessibleFacts::role(QAccessible::Role role) {
    roleOverride = role;
    return *this;
}

AccessibleFacts& AccessibleFacts::hidden(bool hidden) {
    if (isHidden == hidden) return *this;
    isHidden = hidden;
    QAccessible::State changes;
    changes.invisible = true;
    stateChanged(changes);
    return *this;
}

AccessibleFacts& AccessibleFacts::leaf(bool leaf) {
    isLeaf = leaf;
    return *this;
}

AccessibleFacts& AccessibleFacts::value(const QString& value) {
    if (valueText == value) return *this;
    valueText = value;
    // Read here as the start of the description.
    changed(QAccessible::DescriptionChanged);
    return *this;
}

AccessibleFacts& AccessibleFacts::hint(const QString& hint) {
    if (hintText == hint) return *this;
    hintText = hint;
    changed(QAccessible::DescriptionChanged);
    return *this;
}

AccessibleFacts& AccessibleFacts::checked(bool checked) {
    if (isChecked == checked) return *this;
    isChecked = checked;
    QAccessible::State changes;
    changes.checked = true;
    stateChanged(changes);
    return *this;
}

AccessibleFacts& AccessibleFacts::selected(bool selected) {
    if (isSelected == selected) return *this;
    isSelected = selected;
    QAccessible::State changes;
    changes.selected = true;
    stateChanged(changes);
    return *this;
}

AccessibleFacts& AccessibleFacts::press(std::function<void()> action) {
    pressAction = std::move(action);
    return *this;
}

AccessibleFacts& AccessibleFacts::actions(std::vector<NamedAction> list) {
    namedActions = std::move(list);
    return *this;
}

}  // namespace lumivex::ui
