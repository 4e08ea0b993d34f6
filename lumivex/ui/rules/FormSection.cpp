#include "lumivex/ui/rules/FormSection.h"

#include <QPainter>

#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/RulesControls.h"

namespace lumivex::ui::rules {

namespace {

// The card behind a section's rows.
class Card : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(themeColor(this, Theme::cardStroke), 1));
        painter.setBrush(themeColor(this, Theme::cardFillTop));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

class Separator : public QWidget {
  public:
    explicit Separator(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(12, 0, -12, 0), themeColor(this, Theme::cardStroke));
    }
};

}  // namespace

FormSection::FormSection(const std::string& header, QWidget* parent,
                         std::optional<Theme::FontRole> headerFont)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.empty()) {
        auto* title = plainLabel(qs(header), this);
        title->setFont(toQFont(headerFont.value_or(Theme::Sans::sectionHeader)));
        setTextColor(title, themeColor(this, headerFont ? Theme::textPri : Theme::textSec));
        title->setContentsMargins(4, 0, 0, 0);
        column->addWidget(title);
    }
    card_ = new Card(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 6, 12, 6);
    rows_->setSpacing(4);
    column->addWidget(card_);
    note_ = new QLabel(this);
    note_->setContentsMargins(4, 0, 0, 0);
    note_->setMaximumWidth(900);
    note_->hide();
    column->addWidget(note_);
}

void FormSection::setNote(const std::optional<lumivex::rules::FormNote>& note) {
    showNote(note_, note);
}

void FormSection::addSeparator() {
    rows_->addWidget(new Separator(card_));
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

}  // namespace lumivex::ui::rules
