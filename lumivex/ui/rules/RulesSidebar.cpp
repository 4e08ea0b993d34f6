#include "lumivex/ui/rules/RulesSidebar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/RulesControls.h"

namespace lumivex::ui::rules {

using lumivex::rules::RulesModel;

// A symbol drawn in the secondary colour, centred in a fixed-width column.
class GlyphLabel : public QWidget {
  public:
    GlyphLabel(int width, int size, QWidget* parent) : QWidget(parent), size_(size) {
        setFixedSize(width, size + 4);
    }
    void setSymbol(std::string symbol) {
        if (symbol_ == symbol) return;
        symbol_ = std::move(symbol);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSymbol(painter, symbol_,
                    QRectF((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_),
                    themeColor(this, Theme::textSec));
    }

  private:
    int size_;
    std::string symbol_;
};

// ---- SidebarRowWidget ----

SidebarRowWidget::SidebarRowWidget(RulesModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(8);
    radio_ = new SymbolButton(Symbol::circle, 14, this);
    radio_->setFixedSize(20, 20);
    radio_->setCircularHit(true);
    QObject::connect(radio_, &QAbstractButton::clicked, this, [this] {
        if (row_.hasRadio) model_.activate(row_.id);
    });
    line->addWidget(radio_);
    glyph_ = new GlyphLabel(22, 15, this);
    AccessibleFacts::of(glyph_).hidden();
    line->addWidget(glyph_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    name_ = plainLabel({}, this);
    summary_ = plainLabel({}, this);
    QFont small = sansFont(11);
    summary_->setFont(small);
    texts->addWidget(name_);
    texts->addWidget(summary_);
    line->addLayout(texts, 1);
    setAttribute(Qt::WA_Hover);
}

void SidebarRowWidget::display(const RulesModel::SidebarRow& row) {
    row_ = row;
    // The Always on row keeps the radio's place so that the glyphs line up.
    QSizePolicy keep = radio_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    radio_->setSizePolicy(keep);
    radio_->setVisible(row.hasRadio);
    radio_->setSymbol(row.selected ? Symbol::largecircleFillCircle : Symbol::circle);
    radio_->setTint(row.selected ? std::optional(Theme::moveCore) : std::nullopt);
    radio_->setToolTip(qs(row.radioTooltip));
    radio_->setAccessibleName(qs(row.radioLabel));
    // A radio that says whether it is the selected Focus; the unselected one has no state word,
    // and its tooltip is not read in its place.
    AccessibleFacts::of(radio_)
        .role(QAccessible::RadioButton)
        .checked(row.selected)
        .selected(row.selected)
        .value(qs(row.stateWord))
        .hint(QString());
    glyph_->setSymbol(row.glyph);
    name_->setText(qs(row.name));
    summary_->setText(qs(row.summary));
    setTextColor(name_, themeColor(this, Theme::textPri));
    setTextColor(summary_, themeColor(this, Theme::textSec));
    update();
}

QMenu* SidebarRowWidget::makeContextMenu(QWidget* parent) {
    if (!row_.hasRadio) return nullptr;
    const auto& texts = model_.texts();
    auto* menu = new QMenu(parent);
    const std::string id = row_.id;
    QAction* use = menu->addAction(qs(texts.useThisFocus));
    use->setEnabled(row_.canUse);
    QObject::connect(use, &QAction::triggered, this, [this, id] { model_.activate(id); });
    QAction* rename = menu->addAction(qs(texts.rename));
    QObject::connect(rename, &QAction::triggered, this, [this, id] { model_.beginRename(id); });
    menu->addSeparator();
    QAction* remove = menu->addAction(qs(texts.deleteItem));
    remove->setEnabled(row_.canDelete);
    QObject::connect(remove, &QAction::triggered, this, [this, id] { model_.askToDelete(id); });
    return menu;
}

void SidebarRowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (auto* list = parentWidget()) list->setFocus(Qt::MouseFocusReason);
        model_.pick(row_.id);
    }
    QWidget::mousePressEvent(event);
}

void SidebarRowWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = makeContextMenu(this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void SidebarRowWidget::paintEvent(QPaintEvent*) {
    if (!row_.highlighted) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = themeColor(this, Theme::moveCore);
    wash.setAlphaF(parentWidget() && parentWidget()->hasFocus() ? 0.20f : 0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
}

// ---- RulesSidebar ----

namespace {

QLabel* sectionTitle(const std::string& text, QWidget* parent) {
    auto* label = plainLabel(qs(text), parent);
    label->setFont(sansFont(11, Theme::FontWeight::semibold));
    label->setContentsMargins(12, 10, 8, 2);
    setTextColor(label, themeColor(parent, Theme::textTer));
    return label;
}

}  // namespace

RulesSidebar::RulesSidebar(RulesModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedWidth(236);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    const auto& texts = model_.texts();
    column->addWidget(sectionTitle(texts.alwaysSection, this));
    alwaysOn_ = new SidebarRowWidget(model_, this);
    column->addWidget(alwaysOn_);
    column->addWidget(sectionTitle(texts.focusesSection, this));
    focusColumn_ = new QVBoxLayout;
    focusColumn_->setSpacing(0);
    column->addLayout(focusColumn_);
    column->addStretch(1);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, themeColor(this, Theme::sheetLine));
    divider->setPalette(line);
    column->addWidget(divider);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 6);
    strip->setSpacing(2);
    add_ = new SymbolButton(Symbol::plus, 14, this);
    add_->setFixedSize(26, 24);
    add_->setToolTip(qs(texts.addFocus));
    AccessibleFacts::of(add_).hint(QString());
    add_->setAccessibleName(qs(texts.addFocus));
    QObject::connect(add_, &QAbstractButton::clicked, this, [this] { model_.addFocus(); });
    remove_ = new SymbolButton(Symbol::minus, 14, this);
    remove_->setFixedSize(26, 24);
    remove_->setToolTip(qs(texts.deleteSelectedFocus));
    AccessibleFacts::of(remove_).hint(QString());
    remove_->setAccessibleName(qs(texts.deleteSelectedFocus));
    QObject::connect(remove_, &QAbstractButton::clicked, this,
                     [this] { model_.askToDeleteShown(); });
    strip->addWidget(add_);
    strip->addWidget(remove_);
    strip->addStretch(1);
    column->addLayout(strip);
    refresh();
}

SidebarRowWidget* RulesSidebar::row(const std::string& id) const {
    if (alwaysOn_->data().id == id) return alwaysOn_;
    for (auto* r : rows_) {
        if (r->data().id == id) return r;
    }
    return nullptr;
}

void RulesSidebar::rebuildRows(const std::vector<RulesModel::SidebarRow>& focusRows) {
    while (rows_.size() > focusRows.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < focusRows.size()) {
        auto* r = new SidebarRowWidget(model_, this);
        focusColumn_->addWidget(r);
        rows_.push_back(r);
    }
    for (std::size_t i = 0; i < focusRows.size(); ++i) rows_[i]->display(focusRows[i]);
}

void RulesSidebar::refresh() {
    alwaysOn_->display(model_.alwaysOnRow());
    auto focusRows = model_.focusRows();
    if (focusRows != shown_) {
        rebuildRows(focusRows);
        shown_ = std::move(focusRows);
    }
    add_->setEnabled(model_.canAddFocus());
    remove_->setEnabled(model_.canDeleteFocus());
    update();
}

void RulesSidebar::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        model_.renameHighlighted();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        std::vector<std::string> ids{alwaysOn_->data().id};
        for (auto* r : rows_) ids.push_back(r->data().id);
        const std::string current = model_.editingID();
        std::size_t at = 0;
        bool found = false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == current) at = i, found = true;
        }
        if (!found) at = 0;
        if (key == Qt::Key_Up && at > 0)
            --at;
        else if (key == Qt::Key_Down && at + 1 < ids.size() && found)
            ++at;
        model_.pick(ids[at]);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RulesSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(this, Theme::sheetSide));
}

}  // namespace lumivex::ui::rules
