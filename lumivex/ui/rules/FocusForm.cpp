#include "lumivex/ui/rules/FocusForm.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/CategoryRow.h"
#include "lumivex/ui/rules/ExactRulesSections.h"
#include "lumivex/ui/rules/FormSection.h"
#include "lumivex/ui/rules/RulesControls.h"

namespace lumivex::ui::rules {

using lumivex::rules::FocusExactRules;
using lumivex::rules::FocusSchedules;
using lumivex::rules::RulesModel;
using lumivex::rules::TimeOfDay;

namespace {

QString colorText(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

// The symbol tile that opens the symbol menu: the Focus's symbol in white on the move colour.
class SymbolTile : public QToolButton {
  public:
    explicit SymbolTile(QWidget* parent) : QToolButton(parent) {
        setFixedSize(36, 36);
        setPopupMode(QToolButton::InstantPopup);
        setCursor(Qt::PointingHandCursor);
    }
    void setSymbol(std::string symbol) {
        if (symbol_ == symbol) return;
        symbol_ = std::move(symbol);
        update();
    }
    const std::string& symbol() const { return symbol_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = themeColor(this, Theme::moveButton);
        if (isDown()) fill = fill.darker(115);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        paintSymbol(painter, symbol_, QRectF(8.5, 8.5, 19, 19), Qt::white);
        if (hasFocus()) {
            painter.setPen(QPen(themeColor(this, Theme::moveCore), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
        }
    }

  private:
    std::string symbol_;
};

// A weekday button: the very short weekday symbol on a small rounded square.
class DayButton : public QAbstractButton {
  public:
    explicit DayButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(22, 20);
        setFocusPolicy(Qt::TabFocus);
    }
    void display(const FocusSchedules::DayButton& day) {
        on_ = day.on;
        setText(qs(day.symbol));
        setAccessibleName(qs(day.fullName));
        AccessibleFacts::of(this).selected(day.on);
        update();
    }
    bool isOn() const { return on_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = themeColor(this, on_ ? Theme::moveCore : Theme::cardFillBottom);
        if (on_) fill.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        QFont f = sansFont(11, Theme::FontWeight::semibold);
        painter.setFont(f);
        painter.setPen(themeColor(this, on_ ? Theme::moveCore : Theme::textTer));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setPen(QPen(themeColor(this, Theme::moveCore), 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 5, 5);
        }
    }

  private:
    bool on_ = false;
};

QTime toQTime(TimeOfDay t) {
    return QTime(t.hour, t.minute);
}
TimeOfDay fromQTime(QTime t) {
    return TimeOfDay{t.hour(), t.minute()};
}

}  // namespace

// ---- NameField ----

NameField::NameField(RulesModel& model, QWidget* parent) : QLineEdit(parent), model_(model) {
    setFrame(false);
    setAccessibleName(qs(model_.texts().nameLabel));
    QFont f = sansFont(17, Theme::FontWeight::semibold);
    setFont(f);
    setAttribute(Qt::WA_Hover);
    QObject::connect(this, &QLineEdit::textEdited, this,
                     [this](const QString& text) { model_.setDraftName(utf8(text)); });
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
        model_.nameFieldReturn();
        clearFocus();
    });
    // The fill and the outline are painted by the field itself, so that they can ease in.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: 1px solid "
                                 "transparent; border-radius: 6px; padding: 3px 6px; color: %1; }")
                      .arg(colorText(themeColor(this, Theme::textPri))));
    for (auto* animation : {&hoverAnimation_, &focusAnimation_}) {
        animation->setDuration(120);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    QObject::connect(&hoverAnimation_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) {
                         hoverLevel_ = v.toDouble();
                         update();
                     });
    QObject::connect(&focusAnimation_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) {
                         focusLevel_ = v.toDouble();
                         update();
                     });
}

void NameField::refresh() {
    const QString value = qs(model_.nameFieldText());
    if (text() != value) setText(value);
    if (model_.nameFieldFocused() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    } else if (!model_.nameFieldFocused() && hasFocus()) {
        clearFocus();
    }
}

void NameField::ease(QVariantAnimation& animation, double& level, double target) {
    animation.stop();
    if (reduceMotionOf(this)) {
        level = target;
        update();
        return;
    }
    animation.setStartValue(level);
    animation.setEndValue(target);
    animation.start();
}

void NameField::enterEvent(QEnterEvent* event) {
    QLineEdit::enterEvent(event);
    ease(hoverAnimation_, hoverLevel_, 1);
}

void NameField::leaveEvent(QEvent* event) {
    QLineEdit::leaveEvent(event);
    ease(hoverAnimation_, hoverLevel_, 0);
}

void NameField::paintEvent(QPaintEvent* event) {
    const double fillLevel = std::max(hoverLevel_, focusLevel_);
    if (fillLevel > 0) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = themeColor(this, Theme::cardFillTop);
        fill.setAlphaF(static_cast<float>(fill.alphaF() * fillLevel));
        QColor border = themeColor(this, Theme::moveCore);
        border.setAlphaF(static_cast<float>(0.55 * focusLevel_));
        painter.setPen(focusLevel_ > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QLineEdit::paintEvent(event);
}

void NameField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ease(focusAnimation_, focusLevel_, 1);
    model_.nameFieldFocusGained();
    const QString value = qs(model_.nameFieldText());
    if (text() != value) setText(value);
}

void NameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ease(focusAnimation_, focusLevel_, 0);
    model_.nameFieldFocusLost();
}

void NameField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        model_.nameFieldEscape();
        setText(qs(model_.nameFieldText()));
        clearFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- TimeField ----

void TimeField::stepBy(int steps) {
    QTimeEdit::stepBy(steps);
    if (changed) changed(time());
}

// ---- ScheduleRowWidget ----

ScheduleRowWidget::ScheduleRowWidget(RulesModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    const auto& texts = model_.texts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    auto makeField = [&](const std::string& label, bool start) {
        auto* field = new TimeField(this);
        field->setDisplayFormat(texts.twentyFourHourClock ? QStringLiteral("HH:mm")
                                                          : QStringLiteral("h:mm AP"));
        field->setAccessibleName(qs(label));
        field->setFixedWidth(field->sizeHint().width());
        field->changed = [this, start](QTime t) {
            if (start)
                model_.schedules().setStart(id_, fromQTime(t));
            else
                model_.schedules().setEnd(id_, fromQTime(t));
        };
        QObject::connect(field, &QAbstractSpinBox::editingFinished, field,
                         [field] { field->changed(field->time()); });
        return field;
    };
    from_ = makeField(texts.from, true);
    to_ = makeField(texts.toLabel, false);
    auto* between = plainLabel(qs(texts.to), this);
    setTextColor(between, themeColor(this, Theme::textSec));
    openNow_ = plainLabel(qs(texts.openNow), this);
    QFont caption = sansFont(11, Theme::FontWeight::semibold);
    openNow_->setFont(caption);
    setTextColor(openNow_, themeColor(this, Theme::moveCore));
    remove_ = new SymbolButton(Symbol::minusCircleFill, 15, this);
    remove_->setFixedSize(24, 24);
    remove_->setAccessibleName(qs(texts.removeSchedule));
    QObject::connect(remove_, &QAbstractButton::clicked, this,
                     [this] { model_.schedules().remove(id_); });
    first->addWidget(from_);
    first->addWidget(between);
    first->addWidget(to_);
    first->addWidget(openNow_);
    first->addStretch(1);
    first->addWidget(remove_);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    for (int day = 1; day <= 7; ++day) {
        auto* button = new DayButton(this);
        QObject::connect(button, &QAbstractButton::clicked, this,
                         [this, day] { model_.schedules().toggleDay(id_, day); });
        days_.push_back(button);
        second->addWidget(button);
    }
    second->addStretch(1);
    column->addLayout(second);
}

void ScheduleRowWidget::display(const FocusSchedules::ScheduleRow& row) {
    id_ = row.window.id;
    const QTime from = toQTime(row.from);
    const QTime to = toQTime(row.to);
    if (from_->time() != from) from_->setTime(from);
    if (to_->time() != to) to_->setTime(to);
    openNow_->setVisible(row.open);
    for (std::size_t i = 0; i < days_.size(); ++i) {
        static_cast<DayButton*>(days_[i])->display(row.days[i]);
    }
}

QAbstractButton* ScheduleRowWidget::dayButton(int weekday) const {
    if (weekday < 1 || weekday > 7) return nullptr;
    return days_[static_cast<std::size_t>(weekday - 1)];
}

// ---- FocusForm ----

FocusForm::FocusForm(RulesModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(18);
    buildHeader(column);
    buildCategories(column);
    buildSchedules(column);
    buildRest(column);
    exact_ = std::make_unique<ExactRulesSections<FocusExactRules>>(
        model_.exactRules(), model_.texts(),
        [this](std::string_view n) { return model_.removeLabel(n); }, true, this);
    column->addWidget(exact_->sites);
    column->addWidget(exact_->apps);
    column->addStretch(1);
    refresh();
}

FocusForm::~FocusForm() = default;

void FocusForm::buildHeader(QVBoxLayout* column) {
    const auto& texts = model_.texts();
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* tile = new SymbolTile(header);
    tile->setToolTip(qs(texts.symbolTooltip));
    AccessibleFacts::of(tile).hint(QString());
    tile->setAccessibleName(qs(texts.symbolLabel));
    auto* menu = new QMenu(tile);
    for (const auto& item : model_.iconMenu()) {
        QAction* action = menu->addAction(symbolIcon(item.symbol, palette().color(QPalette::Text)),
                                          literalButtonText(item.title));
        QObject::connect(action, &QAction::triggered, this,
                         [this, symbol = item.symbol] { model_.chooseIcon(symbol); });
    }
    tile->setMenu(menu);
    symbol_ = tile;
    line->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts2 = new QVBoxLayout;
    texts2->setSpacing(2);
    name_ = new NameField(model_, header);
    texts2->addWidget(name_);
    auto* caption = plainLabel(qs(texts.headerCaption), header);
    QFont small = sansFont(11);
    caption->setFont(small);
    caption->setContentsMargins(6, 0, 0, 0);
    setTextColor(caption, themeColor(this, Theme::textTer));
    texts2->addWidget(caption);
    line->addLayout(texts2, 1);
    line->addSpacing(12);
    column->addWidget(header);
    runningNotice_ = new QLabel(this);
    column->addWidget(runningNotice_);
}

void FocusForm::buildCategories(QVBoxLayout* column) {
    const auto& texts = model_.texts();
    categories_ = new FormSection(texts.noticeTheseSection, this);
    bool first = true;
    for (const auto& row : model_.categoryRows()) {
        if (!first) categories_->addSeparator();
        first = false;
        const std::string category = row.category;
        auto* widget = new CategoryRow(
            row.category, row.displayName, texts.alwaysOnCaptionInRow,
            [this, category](bool on) { model_.setCategory(category, on); }, categories_->card());
        categoryRows_.push_back(widget);
        categories_->rows()->addWidget(widget);
    }
    column->addWidget(categories_);
}

void FocusForm::buildSchedules(QVBoxLayout* column) {
    const auto& texts = model_.texts();
    schedules_ = new FormSection(texts.scheduleSection, this);
    scheduleRows_ = new QVBoxLayout;
    scheduleRows_->setSpacing(6);
    schedules_->rows()->addLayout(scheduleRows_);
    addSchedule_ = new SymbolButton(Symbol::plus, 12, schedules_->card());
    addSchedule_->setText(qs(texts.addSchedule));
    QObject::connect(addSchedule_, &QAbstractButton::clicked, this,
                     [this] { model_.schedules().add(); });
    schedules_->rows()->addWidget(addSchedule_, 0, Qt::AlignLeft);
    column->addWidget(schedules_);
}

void FocusForm::buildRest(QVBoxLayout* column) {
    const auto& texts = model_.texts();
    restSection_ = new FormSection(std::string(), this);
    auto* line = new QHBoxLayout;
    auto* label = plainLabel(qs(texts.restPickerLabel), restSection_->card());
    rest_ = new QComboBox(restSection_->card());
    rest_->setAccessibleName(qs(texts.restPickerLabel));
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(rest_);
    restSection_->rows()->addLayout(line);
    QObject::connect(rest_, &QComboBox::activated, this, [this](int index) {
        model_.rest().choose(utf8(rest_->itemData(index).toString()));
    });
    column->addWidget(restSection_);
}

CategoryRow* FocusForm::categoryRow(const std::string& category) const {
    const auto rows = model_.categoryRows();
    for (std::size_t i = 0; i < rows.size() && i < categoryRows_.size(); ++i) {
        if (rows[i].category == category) return categoryRows_[i];
    }
    return nullptr;
}

ScheduleRowWidget* FocusForm::scheduleRow(std::size_t index) const {
    return index < scheduleWidgets_.size() ? scheduleWidgets_[index] : nullptr;
}

void FocusForm::refresh() {
    const GuardMode& shown = model_.shownMode();
    static_cast<SymbolTile*>(symbol_)->setSymbol(shown.icon);
    name_->refresh();
    if (const auto notice = model_.runningNotice()) {
        showNote(runningNotice_, lumivex::rules::FormNote{*notice, true});
    } else {
        showNote(runningNotice_, std::nullopt);
    }

    const auto rows = model_.categoryRows();
    for (std::size_t i = 0; i < rows.size() && i < categoryRows_.size(); ++i) {
        categoryRows_[i]->display(rows[i].on, rows[i].alwaysOn, !rows[i].alwaysOn,
                                  rows[i].help.value_or(std::string()));
    }
    categories_->setNote(model_.categoriesNote());

    const auto windows = model_.schedules().rows();
    std::vector<Uuid> ids;
    for (const auto& w : windows) ids.push_back(w.window.id);
    if (ids != shownWindowIDs_) {
        clearLayout(scheduleRows_);
        scheduleWidgets_.clear();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            auto* w = new ScheduleRowWidget(model_, schedules_->card());
            scheduleRows_->addWidget(w);
            scheduleWidgets_.push_back(w);
        }
        shownWindowIDs_ = ids;
    }
    for (std::size_t i = 0; i < windows.size(); ++i) scheduleWidgets_[i]->display(windows[i]);
    addSchedule_->setEnabled(model_.schedules().canAdd());
    schedules_->setNote(model_.schedules().note());

    const auto choices = model_.rest().choices();
    if (choices != shownRestChoices_) {
        rest_->clear();
        for (const auto& c : choices) rest_->addItem(qs(c.title), qs(c.tag));
        shownRestChoices_ = choices;
    }
    rest_->setCurrentIndex(std::max(0, rest_->findData(qs(model_.rest().selection()))));
    restSection_->setNote(lumivex::rules::FormNote{model_.rest().note(), false});

    exact_->refresh();
}

}  // namespace lumivex::ui::rules
