#include "lumivex/ui/launcher/EditableNumber.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

#include "lumivex/ui/launcher/LauncherLook.h"
#include "lumivex/ui/launcher/LitFade.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui::launcher {

namespace {
constexpr double kDragThreshold = 3;
constexpr double kUnderline = 1.5;

// The number as a screen reader reads it: its name, its value, adjustable by one step either way,
// and typed by the default action.
class EditableNumberAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit EditableNumberAccessible(EditableNumber* number)
        : QAccessibleWidget(number, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return number()->label();
        if (t == QAccessible::Value) return QString::number(number()->value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return QVariant::fromValue(number()->value()); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
    QStringList actionNames() const override {
        return {increaseAction(), decreaseAction(), pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            number()->increment();
        } else if (name == decreaseAction()) {
            number()->decrement();
        } else if (name == pressAction()) {
            number()->startTyping();
        }
    }

  private:
    EditableNumber* number() const { return static_cast<EditableNumber*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String(EditableNumber::staticMetaObject.className())) return nullptr;
    auto* number = qobject_cast<EditableNumber*>(object);
    return number ? new EditableNumberAccessible(number) : nullptr;
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}
}  // namespace

EditableNumber::EditableNumber(Binding binding, Options options, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), options_(std::move(options)) {
    installAccessibility();
    fade_ = new LitFade(this);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setObjectName(options_.identifier);
    setAccessibleName(options_.label);

    field_ = new QLineEdit(this);
    field_->setObjectName(options_.identifier + QStringLiteral(".field"));
    field_->setAccessibleName(options_.label);
    field_->setAccessibleDescription(options_.typingHint);
    field_->setFrame(false);
    SkyHalo::give(field_);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(numberFont());
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->installEventFilter(this);
    field_->hide();
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (binding_.setDraft) binding_.setDraft(text);
    });
    refresh();
}

void EditableNumber::step(int direction) {
    if (binding_.step) binding_.step(direction);
}

void EditableNumber::startTyping() {
    if (binding_.beginTyping) binding_.beginTyping();
}

QFont EditableNumber::numberFont() const {
    return sans(options_.pointSize, Theme::FontWeight::semibold, true);
}

void EditableNumber::setOperable(bool operable) {
    setFocusPolicy(operable ? Qt::StrongFocus : Qt::NoFocus);
    if (!operable && hasFocus()) clearFocus();
}

void EditableNumber::refresh() {
    const bool typing = binding_.typing && binding_.typing();
    showField(typing);
    setAccessibleDescription(QString::number(binding_.value ? binding_.value() : 0));
    fade_->setLit(hovering_ || (binding_.lit && binding_.lit()));
    updateGeometry();
    update();
}

void EditableNumber::showField(bool typing) {
    if (typing == field_->isVisible()) return;
    if (!typing) {
        // Typing ended with focus still in the field (Return, Escape): the number keeps it rather
        // than letting it pass to the next control.
        if (field_->hasFocus() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
        field_->hide();
        return;
    }
    field_->setText(binding_.draft ? binding_.draft() : QString());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, color(this, Theme::textPri));
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    field_->setGeometry(rect().adjusted(0, 0, 0, -2));
    field_->show();
    field_->selectAll();
    // Focus goes to the field on the next turn, once it is laid out and shown.
    QTimer::singleShot(0, field_, [field = field_] {
        if (field && field->isVisible()) field->setFocus(Qt::OtherFocusReason);
    });
}

QSize EditableNumber::sizeHint() const {
    const QFontMetricsF metrics(numberFont());
    const double height = std::ceil(metrics.height()) + 4;
    if (binding_.typing && binding_.typing()) {
        return QSize(static_cast<int>(options_.fieldWidth), static_cast<int>(height));
    }
    const QString text = QString::number(binding_.value ? binding_.value() : 0);
    const double width = metrics.horizontalAdvance(text) + 2 * options_.inset;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(height));
}

void EditableNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const QRectF underline(0, area.height() - kUnderline, area.width(), kUnderline);
    if (field_->isVisible()) {
        painter.fillRect(underline, color(this, Theme::moveCore));
        return;
    }
    const double lit = fade_->progress();
    QPainterPath background;
    background.addRoundedRect(area, options_.cornerRadius, options_.cornerRadius);
    painter.fillPath(background, color(this, Theme::textPri, 0.1 * lit));
    painter.fillRect(underline,
                     mixColor(color(this, Theme::cardStroke), color(this, Theme::textPri), lit));
    const QString number = QString::number(binding_.value ? binding_.value() : 0);
    SkyHalo::paint(painter, area.adjusted(0, 0, 0, -kUnderline), Qt::AlignCenter, number,
                   numberFont(), color(this, Theme::textPri));
    painter.setFont(numberFont());
    painter.setPen(color(this, Theme::textPri));
    painter.drawText(area.adjusted(0, 0, 0, -kUnderline), Qt::AlignCenter, number);
}

void EditableNumber::resizeEvent(QResizeEvent* event) {
    field_->setGeometry(rect().adjusted(0, 0, 0, -2));
    QWidget::resizeEvent(event);
}

void EditableNumber::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    fade_->setLit(true);
    if (binding_.hovered) binding_.hovered(true);
    QWidget::enterEvent(event);
}

void EditableNumber::leaveEvent(QEvent* event) {
    hovering_ = false;
    fade_->setLit(binding_.lit && binding_.lit());
    if (binding_.hovered) binding_.hovered(false);
    QWidget::leaveEvent(event);
}

void EditableNumber::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || field_->isVisible()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->position();
    event->accept();
}

void EditableNumber::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF travel = event->position() - pressAt_;
    if (!dragging_ && std::hypot(travel.x(), travel.y()) < kDragThreshold) return;
    dragging_ = true;
    if (binding_.scrub) binding_.scrub(travel.x());
    event->accept();
}

void EditableNumber::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        if (binding_.endScrub) binding_.endScrub();
    } else if (rect().contains(event->position().toPoint()) && binding_.beginTyping) {
        binding_.beginTyping();
    }
    event->accept();
}

void EditableNumber::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            if (binding_.step) binding_.step(1);
            break;
        case Qt::Key_Down:
            if (binding_.step) binding_.step(-1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (binding_.beginTyping) binding_.beginTyping();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void EditableNumber::focusInEvent(QFocusEvent* event) {
    if (binding_.focused) binding_.focused(true);
    QWidget::focusInEvent(event);
}

void EditableNumber::focusOutEvent(QFocusEvent* event) {
    if (binding_.focused) binding_.focused(false);
    QWidget::focusOutEvent(event);
}

bool EditableNumber::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress) {
            // Handled here: the field would pass Return on to this control, which would start
            // typing again.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                if (binding_.cancel) binding_.cancel();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (binding_.commit) binding_.commit();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut && field_->isVisible()) {
            if (binding_.focusLost) binding_.focusLost();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumivex::ui::launcher
