#include "lumivex/ui/rules/AlwaysOnDetail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/Symbols.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/rules/CategoryRow.h"
#include "lumivex/ui/rules/ExactRulesSections.h"
#include "lumivex/ui/rules/FormSection.h"
#include "lumivex/ui/rules/RulesControls.h"
#include "lumivex/ui/sky/HeroSkyMoonGlyph.h"

namespace lumivex::ui::rules {

using lumivex::alwayson::AlwaysOnEditor;
using lumivex::rules::RulesModel;

namespace {

class InfinityMark : public QWidget {
  public:
    explicit InfinityMark(QWidget* parent) : QWidget(parent) {
        setFixedSize(26, 26);
        AccessibleFacts::of(this).hidden();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSymbol(painter, Symbol::infinity, QRectF(1, 1, 24, 24),
                    themeColor(this, Theme::textSec));
    }
};

}  // namespace

QWidget* AlwaysOnDetail::stillMoon(const QImage& image, QWidget* parent) {
    auto* still = new QLabel(parent);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(std::max(1.0, image.width() / 36.0));
    still->setPixmap(pixmap);
    still->setScaledContents(true);
    still->setFixedSize(36, 36);
    AccessibleFacts::of(still).hidden();
    return still;
}

void AlwaysOnDetail::setMoonImage(const QImage& image) {
    if (image.isNull() || !moon_ || qobject_cast<QLabel*>(moon_)) return;
    QWidget* header = moon_->parentWidget();
    QWidget* still = stillMoon(image, header);
    if (auto* stack = header ? header->layout() : nullptr)
        delete stack->replaceWidget(moon_, still);
    delete std::exchange(moon_, still);
    still->show();
}

AlwaysOnDetail::AlwaysOnDetail(RulesModel& rules, alwayson::AlwaysOnEditor& editor,
                               const std::optional<QImage>& moonImage, QWidget* parent)
    : QWidget(parent), rules_(rules), editor_(editor) {
    const auto& texts = rules_.texts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(18);

    // Header.
    auto* header = new QWidget(this);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 8, 0, 8);
    stack->setSpacing(5);
    if (moonImage && !moonImage->isNull()) {
        moon_ = stillMoon(*moonImage, header);
    } else {
        moon_ = new HeroSkyMoonGlyph(rules_.moon(), 36, false, header);
        moon_->setFixedSize(36, 36);
        AccessibleFacts::of(moon_).hidden();
    }
    stack->addWidget(moon_, 0, Qt::AlignHCenter);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    titleLine->addStretch(1);
    titleLine->addWidget(new InfinityMark(header));
    auto* title = plainLabel(qs(texts.alwaysOnTitle), header);
    title->setFont(toQFont(Theme::Serif::panelTitle));
    setTextColor(title, themeColor(this, Theme::textPri));
    titleLine->addWidget(title);
    titleLine->addStretch(1);
    stack->addLayout(titleLine);
    auto* caption = plainLabel(qs(texts.alwaysOnCaption), header);
    caption->setFont(toQFont(Theme::Sans::footnote));
    setTextColor(caption, themeColor(this, Theme::textSec));
    stack->addWidget(caption, 0, Qt::AlignHCenter);
    column->addWidget(header);

    // Categories.
    categories_ = new FormSection(texts.categoriesSection, this, Theme::Sans::sectionHeader);
    bool first = true;
    for (const auto& row : editor_.categoryRows()) {
        if (!first) categories_->addSeparator();
        first = false;
        Row r;
        r.category = row.category;
        const std::string category = row.category;
        r.toggle = new CategoryRow(
            row.category, row.displayName, texts.alwaysOnCaptionInRow,
            [this, category](bool on) { editor_.setCategory(category, on); }, categories_->card());
        categories_->rows()->addWidget(r.toggle);
        r.pending = new QWidget(categories_->card());
        auto* line = new QHBoxLayout(r.pending);
        line->setContentsMargins(28, 0, 0, 4);
        line->setSpacing(10);
        r.pendingText = plainLabel({}, r.pending);
        QFont small = sansFont(12);
        r.pendingText->setFont(small);
        setTextColor(r.pendingText, themeColor(this, Theme::textSec));
        r.keep = new QPushButton(qs(texts.keepItOn), r.pending);
        r.keep->setFlat(true);
        r.keep->setFont(small);
        r.keep->setCursor(Qt::PointingHandCursor);
        r.keep->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                                  .arg(themeColor(this, Theme::moveCore).name()));
        QObject::connect(r.keep, &QPushButton::clicked, this,
                         [this, category] { editor_.keepItOn(category); });
        line->addWidget(r.pendingText);
        line->addWidget(r.keep);
        line->addStretch(1);
        r.pending->hide();
        categories_->rows()->addWidget(r.pending);
        rows_.push_back(r);
    }
    categories_->note()->setMaximumWidth(540);
    column->addWidget(categories_);

    exact_ = std::make_unique<ExactRulesSections<alwayson::AlwaysOnEditor>>(
        editor_, texts, [this](std::string_view n) { return rules_.removeLabel(n); }, false, this);
    column->addWidget(exact_->sites);
    column->addWidget(exact_->apps);
    column->addStretch(1);
    refresh();
}

AlwaysOnDetail::~AlwaysOnDetail() = default;

void AlwaysOnDetail::refresh() {
    const auto rows = editor_.categoryRows();
    for (std::size_t i = 0; i < rows.size() && i < rows_.size(); ++i) {
        rows_[i].toggle->display(rows[i].on, false, true, std::string());
        rows_[i].pending->setVisible(rows[i].pendingLine.has_value());
        if (rows[i].pendingLine) rows_[i].pendingText->setText(qs(*rows[i].pendingLine));
    }
    categories_->setNote(lumivex::rules::FormNote{editor_.categoriesNote(), false});
    exact_->refresh();
}

CategoryRow* AlwaysOnDetail::categoryRow(const std::string& category) const {
    for (const auto& r : rows_) {
        if (r.category == category) return r.toggle;
    }
    return nullptr;
}

QLabel* AlwaysOnDetail::pendingLine(const std::string& category) const {
    for (const auto& r : rows_) {
        if (r.category == category) return r.pendingText;
    }
    return nullptr;
}

QPushButton* AlwaysOnDetail::keepItOn(const std::string& category) const {
    for (const auto& r : rows_) {
        if (r.category == category) return r.keep;
    }
    return nullptr;
}

}  // namespace lumivex::ui::rules
