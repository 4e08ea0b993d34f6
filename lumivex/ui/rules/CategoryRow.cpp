#include "lumivex/ui/rules/CategoryRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/RulesControls.h"

namespace lumivex::ui::rules {

class Dot : public QWidget {
  public:
    Dot(std::string category, QWidget* parent) : QWidget(parent), category_(std::move(category)) {
        setFixedSize(6, 6);
        AccessibleFacts::of(this).hidden();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(themeColor(this, Theme::categoryColor(category_)));
        painter.drawEllipse(QRectF(rect()));
    }

  private:
    std::string category_;
};

namespace {

class CategoryIcon : public QWidget {
  public:
    CategoryIcon(std::string category, QWidget* parent)
        : QWidget(parent), symbol_(Theme::categoryIcon(category)) {
        setFixedSize(22, 18);
        AccessibleFacts::of(this).hidden();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSymbol(painter, symbol_, QRectF(3, 1, 16, 16), themeColor(this, Theme::textSec));
    }

  private:
    std::string symbol_;
};

}  // namespace

CategoryRow::CategoryRow(const std::string& category, const std::string& displayName,
                         const std::string& alwaysOnCaption, std::function<void(bool)> onToggle,
                         QWidget* parent)
    : QWidget(parent), category_(category) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(6);
    line->addWidget(new CategoryIcon(category, this));
    auto* name = plainLabel(qs(displayName), this);
    setTextColor(name, themeColor(this, Theme::textPri));
    line->addWidget(name);
    dot_ = new Dot(category, this);
    line->addWidget(dot_);
    alwaysOn_ = plainLabel(qs(alwaysOnCaption), this);
    QFont small = sansFont(11);
    alwaysOn_->setFont(small);
    setTextColor(alwaysOn_, themeColor(this, Theme::textSec));
    line->addWidget(alwaysOn_);
    line->addStretch(1);
    toggle_ = new ToggleSwitch(this);
    toggle_->setAccessibleName(qs(displayName));
    line->addWidget(toggle_);
    QObject::connect(toggle_, &QAbstractButton::clicked, this,
                     [onToggle = std::move(onToggle)](bool on) { onToggle(on); });
}

void CategoryRow::display(bool armed, bool alwaysOn, bool enabled, const std::string& help) {
    toggle_->setChecked(armed);
    toggle_->setEnabled(enabled);
    dot_->setVisible(armed);
    alwaysOn_->setVisible(alwaysOn);
    setToolTip(qs(help));
}

}  // namespace lumivex::ui::rules
