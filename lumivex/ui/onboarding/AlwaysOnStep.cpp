#include "lumivex/ui/onboarding/AlwaysOnStep.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/FocusRing.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingChip.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"
#include "lumivex/ui/onboarding/PlainButton.h"

namespace lumivex::ui::onboarding {

namespace ob = lumivex::onboarding;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The site field: Return adds the typed site and goes no further.
class SiteField final : public QLineEdit {
  public:
    SiteField(std::function<void()> submit, QWidget* parent)
        : QLineEdit(parent), submit_(std::move(submit)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            submit_();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    std::function<void()> submit_;
};

// The disclosure's label row: chevron, scope symbol, the label, and the rule count on the right.
class DisclosureRow final : public QAbstractButton {
  public:
    DisclosureRow(QString label, QString count, bool countLit, bool expanded, QWidget* parent)
        : QAbstractButton(parent),
          label_(std::move(label)),
          count_(std::move(count)),
          countLit_(countLit),
          expanded_(expanded) {
        setAccessibleName(label_ + ", " + count_);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(300, 30); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto a = appearanceOf(this);
        const QColor pri = resolve(Theme::textPri, a);
        // The row's content stands clear of its edges, where the keyboard's ring is drawn.
        const QRectF content = QRectF(rect()).adjusted(kPad, 0, -kPad, 0);
        const double x = content.left();
        // Chevron.
        QPen pen(pri, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const double cy = height() / 2.0;
        if (expanded_) {
            p.drawPolyline(QPolygonF{{x + 2, cy - 2}, {x + 6, cy + 2}, {x + 10, cy - 2}});
        } else {
            p.drawPolyline(QPolygonF{{x + 4, cy - 4}, {x + 8, cy}, {x + 4, cy + 4}});
        }
        drawSymbol(p, "scope", QRectF(x + 20, cy - 8, 16, 16), pri, 1.2);
        QFont f = font();
        f.setPointSizeF(14);
        f.setWeight(QFont::DemiBold);
        const QRectF labelArea = content.adjusted(44, 0, 0, 0);
        SkyHalo::paint(p, labelArea, Qt::AlignVCenter | Qt::AlignLeft, label_, f, pri);
        p.setFont(f);
        p.setPen(pri);
        p.drawText(labelArea, Qt::AlignVCenter | Qt::AlignLeft, label_);
        QFont c = font();
        c.setPointSizeF(12);
        c.setWeight(QFont::Medium);
        const QColor countInk = resolve(countLit_ ? Theme::moveLight : Theme::textSec, a);
        SkyHalo::paint(p, content, Qt::AlignVCenter | Qt::AlignRight, count_, c, countInk);
        p.setFont(c);
        p.setPen(countInk);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignRight, count_);
        if (hasFocus()) {
            // The keyboard's ring, as every control wears it, round the whole row.
            paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), pri, 6);
        }
    }

  public:
    // Space between the row's edges and its content.
    static constexpr double kPad = 8;

  private:
    QString label_, count_;
    bool countLit_, expanded_;
};

// A section of exact rules: its widget, opened by the section's heading and its line.
std::pair<QWidget*, QVBoxLayout*> ruleSection(const std::string& heading, const std::string& text,
                                              QWidget* parent) {
    auto* s = new QWidget(parent);
    auto* l = column(s, 12, {0, 16, 0, 16});
    l->addWidget(makeLabel(heading, 15, QFont::DemiBold, Theme::textPri, s));
    auto* line = makeLabel(text, 13, QFont::Normal, Theme::textSec, s);
    line->setWordWrap(true);
    l->addWidget(line);
    return {s, l};
}

}  // namespace

AlwaysOnStep::AlwaysOnStep(const ob::StepHeading& t, ob::AlwaysOnChoice& model, Hooks hooks,
                           QWidget* parent)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)) {
    auto* l = column(this, 22);
    auto* titleBox = new QWidget(this);
    column(titleBox, 0, {0, 16, 0, 0})
        ->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    l->addWidget(titleBox);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    int i = 0;
    for (const auto& chip : model_.chips()) {
        auto* tile = new OnboardingChip(
            q(chip.title), q(chip.icon), Theme::categoryColor(chip.category), chip.on,
            [this, category = chip.category] { model_.tapChip(category); }, this);
        AccessibleFacts::of(tile)
            .value(q(chip.accessibilityValue))
            .hint(q(model_.texts().chipHint));
        tile->setToolTip(q(model_.texts().chipHint));
        chips_.push_back(tile);
        grid->addWidget(tile, i / 4, i % 4);
        grid->setColumnStretch(i % 4, 1);
        ++i;
    }
    l->addLayout(grid);

    lower_ = new QWidget(this);
    lowerLayout_ = column(lower_, 22);
    l->addWidget(lower_);
    rebuildLower();
}

void AlwaysOnStep::refresh() {
    const auto chips = model_.chips();
    for (std::size_t i = 0; i < chips.size() && i < chips_.size(); ++i) {
        chips_[i]->setOn(chips[i].on);
        AccessibleFacts::of(chips_[i]).value(q(chips[i].accessibilityValue));
    }
    rebuildLower();
}

void AlwaysOnStep::rebuildLower() {
    const bool fieldFocused = siteField_ && siteField_->hasFocus();
    const int cursor = siteField_ ? siteField_->cursorPosition() : 0;
    const bool disclosureFocused = disclosure_ && disclosure_->hasFocus();
    siteField_ = nullptr;
    addSite_ = nullptr;
    appMenuButton_ = nullptr;
    appMenu_ = nullptr;
    disclosure_ = nullptr;
    siteRows_.clear();
    feedbackRow_ = nullptr;
    while (auto* item = lowerLayout_->takeAt(0)) {
        if (auto* child = item->widget()) {
            child->hide();
            child->deleteLater();
        }
        delete item;
    }
    QWidget* parent = lower_;
    const auto& texts = model_.texts();
    const auto a = appearanceOf(this);

    // A waiting turn-off, said under the chips as Rules says it, with a way to keep it on.
    for (const auto& chip : model_.chips()) {
        if (!chip.pendingLine) continue;
        auto* pending = new QWidget(parent);
        auto* rl = row(pending, 10);
        rl->addWidget(makeLabel(chip.title + " \u00b7 " + *chip.pendingLine, 12, QFont::Normal,
                                Theme::textSec, pending));
        auto* keep = new PlainButton(
            q(texts.keepItOn), 12, Theme::moveCore,
            [this, category = chip.category] { model_.keepOn(category); }, pending);
        keep->setAccessibleName(q(texts.keepItOn + ", " + chip.title));
        rl->addWidget(keep);
        rl->addStretch(1);
        lowerLayout_->addWidget(pending);
    }

    // The Always on line and the note that it can change later.
    auto* lineRow = new QWidget(parent);
    auto* ll = row(lineRow, 16);
    auto* group = new QWidget(lineRow);
    auto* gl = row(group, 6);
    auto* check = new SymbolView("checkmark", QSize(11, 11), group);
    check->setColor(resolve(Theme::moveLight, a));
    gl->addWidget(check, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* line = makeLabel(model_.alwaysOnLine(), 12.5, QFont::Medium, Theme::textSec, group);
    line->setWordWrap(true);
    gl->addWidget(line, 1);
    group->setAccessibleName(q(model_.alwaysOnLine()));
    AccessibleFacts::of(group).role(QAccessible::StaticText).leaf();
    ll->addWidget(group, 1);
    auto* note = new QWidget(lineRow);
    auto* nl = row(note, 6);
    auto* info = new SymbolView("info.circle", QSize(12, 12), note);
    info->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    info->setColor(resolve(Theme::textSec, a));
    info->setToolTip(q(texts.changeLaterHelp));
    info->setAccessibleName(q(texts.changeLaterHelp));
    AccessibleFacts::of(info).hidden(false).role(QAccessible::StaticText).hint(QString());
    nl->addWidget(info);
    nl->addWidget(makeLabel(texts.changeLater, 12.5, QFont::Normal, Theme::textSec, note));
    ll->addWidget(note, 0, Qt::AlignTop);
    lowerLayout_->addWidget(lineRow);

    // The exact app and site rules, behind a disclosure.
    auto* disclosure = new QWidget(parent);
    auto* dl = column(disclosure, 0);
    auto* label =
        new DisclosureRow(q(texts.disclosureLabel), q(model_.disclosureCount()),
                          model_.exactRuleCount() > 0, model_.showsPrecisionControls(), disclosure);
    connect(label, &QAbstractButton::clicked, this,
            [this] { model_.setShowsPrecisionControls(!model_.showsPrecisionControls()); });
    disclosure_ = label;
    dl->addWidget(label);
    if (model_.showsPrecisionControls()) {
        dl->addSpacing(12);
        dl->addWidget(appsSection(disclosure));
        dl->addWidget(sitesSection(disclosure));
    }
    lowerLayout_->addWidget(disclosure);

    SiteReveal& reveal = *hooks_.reveal;
    // A refusal stands under the field it answers; with the rules folded away, under them.
    if (!model_.showsPrecisionControls()) {
        if (QWidget* fb = feedbackRow(parent)) lowerLayout_->addWidget(fb);
    }
    if (feedbackRow_ && reveal.adding) reveal.key = std::string();
    if (reveal.key) {
        QMetaObject::invokeMethod(
            this, [this] { revealPending(); }, Qt::QueuedConnection);
    }
    // Shown now rather than on the layout's next turn: until then the step would lay out
    // without them, shorter, and the scroll area would lose its place.
    for (int i = 0; i < lowerLayout_->count(); ++i) {
        if (QWidget* child = lowerLayout_->itemAt(i)->widget()) child->show();
    }
    if (fieldFocused && siteField_) {
        siteField_->setFocus();
        siteField_->setCursorPosition(cursor);
    }
    if (disclosureFocused && disclosure_) disclosure_->setFocus();
}

QWidget* AlwaysOnStep::feedbackRow(QWidget* parent) {
    const auto& feedback = model_.targetFeedback();
    if (!feedback) return nullptr;
    auto* fb = new QWidget(parent);
    auto* fl = row(fb, 6);
    auto* mark = new SymbolView("info.circle", QSize(14, 14), fb);
    mark->setColor(resolve(Theme::sandCore, appearanceOf(this)));
    fl->addWidget(mark, 0, Qt::AlignTop);
    auto* text = makeLabel(*feedback, 13, QFont::Medium, Theme::sandCore, fb);
    text->setObjectName("targetFeedback");
    text->setWordWrap(true);
    fl->addWidget(text, 1);
    feedbackRow_ = fb;
    return fb;
}

void AlwaysOnStep::addSite() {
    // What the typed site brought (its new row, or the line saying why it was refused) is
    // scrolled into view once the step has been drawn again: at the window's first size it lies
    // below the fold.
    SiteReveal& reveal = *hooks_.reveal;
    reveal.sitesBefore.clear();
    for (const auto& rule : model_.siteRows()) reveal.sitesBefore.push_back(rule.key);
    reveal.adding = true;
    reveal.key.reset();
    model_.addDomain();
    hooks_.revealAfterRefresh();
}

void AlwaysOnStep::revealPending() {
    const SiteReveal& reveal = *hooks_.reveal;
    if (!reveal.key) return;
    QWidget* target = nullptr;
    if (reveal.key->empty()) {
        target = feedbackRow_;
    } else if (auto row = siteRows_.find(*reveal.key); row != siteRows_.end()) {
        target = row->second;
    }
    if (target) hooks_.scroll->ensureWidgetVisible(target, 0, 32);
}

QWidget* AlwaysOnStep::ruleRow(const ob::AlwaysOnChoice::RuleRow& rule, bool app, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 2, 0, 2);
    l->setSpacing(12);
    auto* symbol = new SymbolView(app ? "app" : "globe", QSize(16, 16), row);
    symbol->setColor(resolve(Theme::moveCore, appearanceOf(this)));
    l->addWidget(symbol);
    auto* name = makeLabel(rule.label, 14, QFont::Medium, Theme::textPri, row);
    name->setObjectName("ruleLabel");
    l->addWidget(name, 1);
    auto* remove = new PlainButton(
        q(model_.texts().remove), 13, Theme::textSec,
        [this, key = rule.key, app] {
            if (app) {
                model_.removeApp(key);
            } else {
                model_.removeDomain(key);
            }
        },
        row);
    remove->setAccessibleName(q(rule.removeLabel));
    remove->setMinimumHeight(44);
    l->addWidget(remove);
    return row;
}

QWidget* AlwaysOnStep::appsSection(QWidget* parent) {
    const auto& texts = model_.texts();
    auto [s, l] = ruleSection(texts.appsHeading, texts.appsLine, parent);
    const auto rows = model_.appRows();
    if (!rows.empty()) {
        auto* list = new QWidget(s);
        auto* ll = column(list, 0);
        for (const auto& rule : rows) {
            ll->addWidget(ruleRow(rule, true, list));
            ll->addWidget(new Hairline(Theme::cardStroke, list));
        }
        l->addWidget(list);
    }
    auto* controls = new QWidget(s);
    controls->setMinimumHeight(44);
    auto* cl = row(controls, 10);
    appMenuButton_ = new QToolButton(controls);
    appMenuButton_->setText(q(texts.appMenu));
    appMenuButton_->setToolTip(q(texts.appMenuHint));
    appMenuButton_->setAccessibleDescription(q(texts.appMenuHint));
    appMenuButton_->setPopupMode(QToolButton::InstantPopup);
    appMenuButton_->setAutoRaise(true);
    appMenuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setInk(appMenuButton_, Theme::textPri);
    // The panel it wears under the pointer and while its menu is open is drawn in the palette's
    // button colour: the sky's pill of the step's appearance, not the application's pale button,
    // so that the night's light label stays readable on it.
    QPalette surface = appMenuButton_->palette();
    surface.setColor(QPalette::Button, resolve(Theme::pillFillHover, appearanceOf(appMenuButton_)));
    appMenuButton_->setPalette(surface);
    QFont menuFont = appMenuButton_->font();
    menuFont.setPointSizeF(13);
    appMenuButton_->setFont(menuFont);
    appMenu_ = new QMenu(appMenuButton_);
    const auto available = model_.availableRunningApps();
    for (const auto& choice : available) {
        // App names are plain text: "&" is a character, not a shortcut.
        auto* action = appMenu_->addAction(q(choice.displayLabel).replace("&", "&&"));
        connect(action, &QAction::triggered, this,
                [this, choice] { model_.addRunningApp(choice); });
    }
    appMenuButton_->setMenu(appMenu_);
    appMenuButton_->setEnabled(!available.empty());
    cl->addWidget(appMenuButton_);
    cl->addWidget(new PlainButton(
        q(texts.refresh), 13, Theme::textSec, [this] { model_.refreshRunningApps(); }, controls));
    if (const auto empty = model_.appsEmptyNote()) {
        cl->addWidget(makeLabel(*empty, 12, QFont::Normal, Theme::textSec, controls));
    }
    cl->addStretch(1);
    l->addWidget(controls);
    if (model_.feedbackUnderApps()) {
        if (QWidget* fb = feedbackRow(s)) l->addWidget(fb);
    }
    l->addWidget(new Hairline(Theme::cardStroke, s));
    return s;
}

QWidget* AlwaysOnStep::sitesSection(QWidget* parent) {
    const auto& texts = model_.texts();
    auto [s, l] = ruleSection(texts.sitesHeading, texts.sitesLine, parent);
    auto* entry = new QWidget(s);
    auto* el = row(entry, 10);
    auto* field = new SiteField([this] { addSite(); }, entry);
    field->setPlaceholderText(q(std::string(ob::AlwaysOnChoice::kSampleDomain)));
    {
        // The example a step stronger than Qt's half-strength placeholder.
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, mixColor(palette.color(QPalette::Base),
                                                             palette.color(QPalette::Text), 0.7));
        field->setPalette(palette);
    }
    field->setAccessibleName(q(texts.siteFieldLabel));
    field->setText(q(model_.domainInput()));
    field->setMinimumHeight(36);
    QFont fieldFont = field->font();
    fieldFont.setPointSizeF(14);
    field->setFont(fieldFont);
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.setDomainInput(text.toStdString());
        if (addSite_) addSite_->setEnabled(model_.canAddDomain());
    });
    siteField_ = field;
    el->addWidget(field, 1);
    auto* add =
        new LookButton(q(texts.add), PrimeButtonStyle(ButtonSize::standard, {}, {}, 120), entry);
    connect(add, &QAbstractButton::clicked, this, [this] { addSite(); });
    add->setEnabled(model_.canAddDomain());
    addSite_ = add;
    el->addWidget(add);
    l->addWidget(entry);
    if (!model_.feedbackUnderApps()) {
        if (QWidget* fb = feedbackRow(s)) l->addWidget(fb);
    }
    const auto rows = model_.siteRows();
    const SiteReveal& reveal = *hooks_.reveal;
    if (rows.empty()) {
        auto* none = makeLabel(texts.noSites, 13, QFont::Normal, Theme::textSec, s);
        none->setContentsMargins(0, 6, 0, 6);
        l->addWidget(none);
    } else {
        auto* list = new QWidget(s);
        auto* ll = column(list, 0);
        for (const auto& rule : rows) {
            QWidget* row = ruleRow(rule, false, list);
            siteRows_[rule.key] = row;
            if (reveal.adding &&
                !std::count(reveal.sitesBefore.begin(), reveal.sitesBefore.end(), rule.key))
                hooks_.reveal->key = rule.key;
            ll->addWidget(row);
            ll->addWidget(new Hairline(Theme::cardStroke, list));
        }
        l->addWidget(list);
    }
    l->addWidget(new Hairline(Theme::cardStroke, s));
    return s;
}

}  // namespace lumivex::ui::onboarding
