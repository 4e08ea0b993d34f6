#include "lumivex/ui/launcher/HeadingBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace lumivex::ui::launcher {

namespace {

class HeadingAccessible final : public QAccessibleWidget {
  public:
    explicit HeadingAccessible(HeadingBox* box) : QAccessibleWidget(box, QAccessible::Heading) {}

    // One element: the name, contract and link inside are read through it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {box()->rulesAction()}; }
    void doAction(const QString& name) override {
        if (name == box()->rulesAction()) box()->openRules();
    }

  private:
    HeadingBox* box() const { return static_cast<HeadingBox*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String(HeadingBox::staticMetaObject.className())) return nullptr;
    auto* box = qobject_cast<HeadingBox*>(object);
    return box ? new HeadingAccessible(box) : nullptr;
}

}  // namespace

HeadingBox::HeadingBox(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

void HeadingBox::setAccessibleTexts(const QString& label, const QString& value, const QString& hint,
                                    const QString& rulesAction) {
    setAccessibleName(label);
    // Read here after the name: the value, then the hint.
    setAccessibleDescription(value.isEmpty()  ? hint
                             : hint.isEmpty() ? value
                                              : value + QStringLiteral(", ") + hint);
    value_ = value;
    rulesAction_ = rulesAction;
}

}  // namespace lumivex::ui::launcher
