#include "lumivex/ui/onboarding/OnboardingView.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "lumivex/theme/SkyLayout.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/QuietScrollBar.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/OnboardingChip.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"
#include "lumivex/ui/onboarding/PermissionRow.h"
#include "lumivex/ui/onboarding/PlainButton.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::ui::onboarding {

namespace ob = lumivex::onboarding;
using ob::Step;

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

// A layers-step panel: an outline with continuous corners and nothing filled, so the sky shows.
class OutlinePanel final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(resolve(Theme::cardStroke, appearanceOf(this)), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// A hairline across the width in a theme colour.
class Hairline final : public QWidget {
  public:
    Hairline(Theme::ThemeColor color, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedHeight(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), resolve(color_, appearanceOf(this)));
    }

  private:
    Theme::ThemeColor color_;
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
        // Chevron.
        QPen pen(pri, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const double cy = height() / 2.0;
        if (expanded_) {
            p.drawPolyline(QPolygonF{{2, cy - 2}, {6, cy + 2}, {10, cy - 2}});
        } else {
            p.drawPolyline(QPolygonF{{4, cy - 4}, {8, cy}, {4, cy + 4}});
        }
        drawSymbol(p, "scope", QRectF(20, cy - 8, 16, 16), pri, 1.2);
        QFont f = font();
        f.setPointSizeF(14);
        f.setWeight(QFont::DemiBold);
        SkyHalo::paint(p, QRectF(44, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       label_, f, pri);
        p.setFont(f);
        p.setPen(pri);
        p.drawText(QRectF(44, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
        QFont c = font();
        c.setPointSizeF(12);
        c.setWeight(QFont::Medium);
        const QColor countInk = resolve(countLit_ ? Theme::moveLight : Theme::textSec, a);
        SkyHalo::paint(p, QRectF(0, 0, width(), height()), Qt::AlignVCenter | Qt::AlignRight,
                       count_, c, countInk);
        p.setFont(c);
        p.setPen(countInk);
        p.drawText(QRectF(0, 0, width(), height()), Qt::AlignVCenter | Qt::AlignRight, count_);
        if (hasFocus()) {
            p.setPen(QPen(resolve(Theme::moveCore, a), 1.5));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
    }

  private:
    QString label_, count_;
    bool countLit_, expanded_;
};

QVBoxLayout* column(QWidget* w, int spacing, QMargins margins = {}) {
    auto* l = new QVBoxLayout(w);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

}  // namespace

OnboardingView::OnboardingView(ob::OnboardingModel& model, MainLoop& loop, Options options,
                               QWidget* parent)
    : QWidget(parent), model_(model), loop_(loop), options_(std::move(options)) {
    setObjectName("onboarding");
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(760, 620);
    setFocusPolicy(Qt::StrongFocus);

    if (options_.sky) {
        sky_ = options_.sky;
    } else {
        HeroSkyView::Options skyOptions;
        skyOptions.heroSkyEnabled = model_.heroSkyEnabled();
        skyOptions.allowGl = options_.allowGl;
        skyOptions.media = options_.media;
        skyOptions.arriveAFrameLater = true;
        sky_ = new HeroSkyView(skyOptions, this);
        ownsSky_ = true;
    }
    if (options_.hour) sky_->setHourSource(options_.hour);

    front_ = new QWidget(this);
    front_->setAttribute(Qt::WA_TranslucentBackground);
    auto* frontLayout = column(front_, 0);

    header_ = new QWidget(front_);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(36, 16, 36, 0);
    headerLayout->addStretch(1);
    auto* quit = new PlainButton(
        q(model_.texts().quit), 14, Theme::textPri, [this] { model_.quit(); }, header_);
    quit->setObjectName("quit");
    quit_ = quit;
    headerLayout->addWidget(quit_);
    frontLayout->addWidget(header_);

    scroll_ = new QScrollArea(front_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet("QScrollArea { background: transparent; }");
    stepHolder_ = new QWidget;
    stepHolder_->setAttribute(Qt::WA_TranslucentBackground);
    stepHolderLayout_ = new QVBoxLayout(stepHolder_);
    stepHolderLayout_->setContentsMargins(42, 20, 42, 20);
    scroll_->setWidget(stepHolder_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { revealPending(); });
    // Held until the person scrolls.
    connect(scroll_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { revealKey_.reset(); });
    // After setWidget, which turns the fill on: a filled widget counts as opaque, and an opaque
    // one is scrolled by copying its pixels, so the copies of its see-through parts stayed on
    // screen. Unfilled, the sky under it is drawn again on every scroll.
    stepHolder_->setAutoFillBackground(false);
    frontLayout->addWidget(scroll_, 1);

    footer_ = new QWidget(front_);
    footerLayout_ = column(footer_, 10);
    frontLayout->addWidget(footer_);

    auto* observation = observeChanges(this, loop_, model_.changed(), [this] { refresh(); });
    (void)observation;
    refresh();
    model_.refreshRunningApps();
}

OnboardingView::OnboardingView(std::unique_ptr<ob::OnboardingModel> model, MainLoop& loop,
                               Options options, QWidget* parent)
    : OnboardingView(*model, loop, std::move(options), parent) {
    owned_ = std::move(model);
}

OnboardingView::~OnboardingView() {
    // The widgets go before the model they read.
    delete front_;
    front_ = nullptr;
}

HeroSkyView* OnboardingView::sky() const {
    return sky_.data();
}

const SkyInputs& OnboardingView::skyInputs() const {
    static const SkyInputs none;
    return sky_ ? sky_->inputs() : none;
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The view holds the focus, so Return reaches the forward button rather than Quit.
    if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    updateShelters();
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ownsSky_ && sky_) sky_->setGeometry(rect());
    front_->setGeometry(rect());
    updateSky();
    QMetaObject::invokeMethod(
        this, [this] { updateShelters(); }, Qt::QueuedConnection);
}

void OnboardingView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        updateSky();
        // Back from the desktop's settings: read the permissions again.
        if (isActiveWindow() && model_.step() == Step::letItSee) model_.permissionsShown();
    }
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !model_.committed()) {
        model_.pressForward();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::refresh() {
    const bool gl = sky_ && sky_->usesGl();
    const auto scheme = options_.hour ? ob::OnboardingModel::colorScheme(
                                            options_.hour(), gl && model_.heroSkyEnabled())
                                      : model_.colorScheme(gl);
    const bool schemeChanged = appearance_ != int(scheme);
    if (schemeChanged) {
        appearance_ = int(scheme);
        setAppearance(this, scheme);
        setInk(this, Theme::textPri);
        setQuietScrollBar(scroll_->verticalScrollBar(), resolve(Theme::textSec, scheme));
    }
    if (!built_ || schemeChanged || model_.step() != shownStep_) {
        const bool animated = built_ && model_.step() != shownStep_;
        rebuildStep(animated);
        if (model_.step() == Step::letItSee) model_.permissionsShown();
        rebuildFooter();
        // A new step starts with the focus on the view, so Return means the forward button.
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused == quit_ || !isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
    } else {
        refreshStep();
        rebuildFooter();
    }

    if (model_.committed() && !committedShown_) {
        committedShown_ = true;
        auto* effect = new QGraphicsOpacityEffect(front_);
        front_->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", front_);
        fade->setDuration(250);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        front_->setEnabled(false);
        front_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    animate(progressAnimation_, progress_, model_.progress(), model_.progressMotion());
    animate(settleAnimation_, settle_, model_.settle(), model_.settleMotion());
    animate(waneAnimation_, wane_, model_.wane(), model_.waneMotion());
    updateSky();
    updateShelters();
}

void OnboardingView::animate(QVariantAnimation*& animation, double& value, double target,
                             const lumivex::onboarding::OnboardingModel::SkyMotion& motion) {
    if (animation && animation->endValue().toDouble() == target) return;
    if (!animation && value == target) return;
    if (animation) animation->stop();
    if (motion.instant || !isVisible()) {
        delete animation;
        animation = nullptr;
        value = target;
        return;
    }
    if (!animation) {
        // Connected once, when made: the animation is reused for every later target.
        animation = new QVariantAnimation(this);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, &value](const QVariant& v) {
                    value = v.toDouble();
                    updateSky();
                });
    }
    animation->setStartValue(value);
    animation->setEndValue(target);
    animation->setDuration(int(std::lround(motion.duration * 1000)));
    using Curve = lumivex::onboarding::OnboardingModel::SkyMotion::Curve;
    animation->setEasingCurve(motion.curve == Curve::backOut ? QEasingCurve::OutBack
                                                             : QEasingCurve::InOutCubic);
    animation->start();
}

void OnboardingView::settleAnimations() {
    for (auto* a : {progressAnimation_, settleAnimation_, waneAnimation_}) {
        if (a && a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
    }
    for (auto* a : findChildren<QAbstractAnimation*>()) {
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->totalDuration());
    }
    updateSky();
}

void OnboardingView::updateSky() {
    if (!sky_) return;
    SkyInputs inputs = sky_->inputs();
    inputs.reading =
        HeroSkyMoonState{ob::OnboardingModel::moonPhase(progress_, wane_), true, false};
    inputs.pane.reset();
    // The sky stands still while the window is not the active one.
    inputs.paused = window()->isVisible() && !window()->isActiveWindow();
    inputs.open = 0;
    inputs.cover = 0.66f;
    inputs.aureole = 0;
    inputs.exposure = 1;
    inputs.haloGain = 1;
    inputs.moon = HeroSky::onboardingMoonFrame(Size(width(), height()), progress_, settle_);
    inputs.scene = SkyScene{};
    sky_->setInputs(inputs);
}

void OnboardingView::updateShelters() {
    if (!sky_) return;
    SkyInputs inputs = sky_->inputs();
    inputs.shelters.clear();
    if (!model_.committed()) {
        auto add = [&](QWidget* w) {
            if (!w || !w->isVisible()) return;
            const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
            const QRect clipped = r.intersected(rect());
            if (!clipped.isEmpty()) {
                inputs.shelters.push_back(
                    Rect(clipped.x(), clipped.y(), clipped.width(), clipped.height()));
            }
        };
        add(header_);
        add(stepArea_);
        add(footer_);
    }
    if (inputs.shelters != sky_->inputs().shelters) sky_->setInputs(inputs);
}

// ---- Steps ----

void OnboardingView::rebuildStep(bool animated) {
    // Keep the site field's typing across a rebuild.
    const bool fieldFocused = siteField_ && siteField_->hasFocus();
    const int cursor = siteField_ ? siteField_->cursorPosition() : 0;
    const int scrollValue = scroll_->verticalScrollBar()->value();
    const bool sameStep = built_ && model_.step() == shownStep_;

    chips_.clear();
    rows_.clear();
    if (!sameStep) revealKey_.reset();
    alwaysOnLower_ = nullptr;
    disclosure_ = nullptr;
    appMenuButton_ = nullptr;
    appMenu_ = nullptr;
    siteField_ = nullptr;
    addSite_ = nullptr;
    practice_ = nullptr;
    if (stepArea_) {
        stepArea_->hide();
        stepArea_->deleteLater();
    }
    while (auto* item = stepHolderLayout_->takeAt(0)) delete item;

    shownStep_ = model_.step();
    built_ = true;
    {
        const auto title = model_.title(shownStep_);
        const auto button = model_.practiceButton();
        stepSignature_ = q(title.title + "\n" + title.detail + "\n" + button.title) +
                         (button.enabled ? "1" : "0");
    }
    // The step is built inside the view, so that every ink it resolves while being built reads
    // the view's colour scheme.
    stepArea_ = new QWidget(stepHolder_);
    stepArea_->setObjectName("stepArea");
    QWidget* content = nullptr;
    switch (shownStep_) {
        case Step::open:
            content = buildOpen();
            break;
        case Step::layers:
            content = buildLayers();
            break;
        case Step::alwaysOn:
            content = buildAlwaysOn();
            break;
        case Step::feelIt:
            content = buildFeelIt();
            break;
        case Step::letItSee:
            content = buildLetItSee();
            break;
    }
    stepArea_->setAccessibleName(q(model_.stepLabel()));
    stepArea_->setMaximumWidth(700);
    auto* areaLayout = column(stepArea_, 0);
    areaLayout->addWidget(content);
    // At most 700 wide, centred in the full width, the content centred vertically.
    stepArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(0);
    centred->addWidget(stepArea_, 1);
    centred->addStretch(0);
    stepHolderLayout_->addStretch(1);
    stepHolderLayout_->addLayout(centred);
    stepHolderLayout_->addStretch(1);

    if (sameStep) {
        scroll_->verticalScrollBar()->setValue(scrollValue);
        if (fieldFocused && siteField_) {
            siteField_->setFocus();
            siteField_->setCursorPosition(cursor);
        }
    }
    if (animated) {
        const bool reduce = model_.reduceMotion();
        auto* effect = new QGraphicsOpacityEffect(stepArea_);
        effect->setOpacity(0);
        stepArea_->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", stepArea_);
        fade->setDuration(reduce ? 120 : 200);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QAbstractAnimation::finished, stepArea_,
                [area = QPointer<QWidget>(stepArea_)] {
                    if (area) area->setGraphicsEffect(nullptr);
                });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        if (!reduce) {
            // Rises 8 points into place.
            auto* rise = new QVariantAnimation(stepArea_);
            rise->setDuration(200);
            rise->setEasingCurve(QEasingCurve::OutCubic);
            rise->setStartValue(8);
            rise->setEndValue(0);
            connect(rise, &QVariantAnimation::valueChanged, stepArea_,
                    [layout = areaLayout](const QVariant& v) {
                        layout->setContentsMargins(0, v.toInt(), 0, 0);
                    });
            rise->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

void OnboardingView::refreshStep() {
    stepArea_->setAccessibleName(q(model_.stepLabel()));
    switch (shownStep_) {
        case Step::alwaysOn: {
            const auto chips = model_.chips();
            for (std::size_t i = 0; i < chips.size() && i < chips_.size(); ++i) {
                chips_[i]->setOn(chips[i].on);
                AccessibleFacts::of(chips_[i]).value(q(chips[i].accessibilityValue));
            }
            rebuildAlwaysOnLower();
            break;
        }
        case Step::letItSee:
            refreshPermissions();
            break;
        default: {
            // Rebuilt only when what it shows changed (the practice step's title and button),
            // not on every minute's tick.
            const auto title = model_.title(shownStep_);
            const auto button = model_.practiceButton();
            const QString signature = q(title.title + "\n" + title.detail + "\n" + button.title) +
                                      (button.enabled ? "1" : "0");
            if (signature != stepSignature_) rebuildStep(false);
            break;
        }
    }
}

QWidget* OnboardingView::buildOpen() {
    auto* w = new QWidget(stepArea_);
    auto* l = column(w, 0, {0, 16, 0, 0});
    const auto t = model_.title(Step::open);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    return w;
}

QWidget* OnboardingView::buildLayers() {
    auto* w = new QWidget(stepArea_);
    auto* l = column(w, 26, {0, 8, 0, 8});
    const auto t = model_.title(Step::layers);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const auto& panel : model_.layerPanels()) {
        auto* box = new OutlinePanel(w);
        box->setAccessibleName(q(panel.name + ", " + panel.line));
        AccessibleFacts::of(box).role(QAccessible::StaticText).leaf();
        auto* bl = column(box, 8, {16, 16, 16, 16});
        auto* symbol = new SymbolView(q(panel.icon), QSize(22, 22), box);
        symbol->setColor(resolve(Theme::textPri, appearanceOf(this)));
        symbol->setWeight(0.7);
        bl->addWidget(symbol);
        bl->addWidget(makeLabel(panel.name, 15, QFont::DemiBold, Theme::textPri, box));
        auto* line = makeLabel(panel.line, 13, QFont::Normal, Theme::textSec, box);
        line->setWordWrap(true);
        bl->addWidget(line);
        bl->addStretch(1);
        row->addWidget(box, 1);
    }
    l->addLayout(row);
    return w;
}

QWidget* OnboardingView::buildAlwaysOn() {
    auto* w = new QWidget(stepArea_);
    auto* l = column(w, 22);
    const auto t = model_.title(Step::alwaysOn);
    auto* titleBox = new QWidget(w);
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
            [this, category = chip.category] { model_.tapChip(category); }, w);
        AccessibleFacts::of(tile)
            .value(q(chip.accessibilityValue))
            .hint(q(model_.texts().alwaysOnChipHint));
        tile->setToolTip(q(model_.texts().alwaysOnChipHint));
        chips_.push_back(tile);
        grid->addWidget(tile, i / 4, i % 4);
        grid->setColumnStretch(i % 4, 1);
        ++i;
    }
    l->addLayout(grid);

    alwaysOnLower_ = new QWidget(w);
    alwaysOnLowerLayout_ = column(alwaysOnLower_, 22);
    l->addWidget(alwaysOnLower_);
    rebuildAlwaysOnLower();
    return w;
}

void OnboardingView::rebuildAlwaysOnLower() {
    if (!alwaysOnLower_) return;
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
    while (auto* item = alwaysOnLowerLayout_->takeAt(0)) {
        if (auto* child = item->widget()) {
            child->hide();
            child->deleteLater();
        }
        delete item;
    }
    QWidget* parent = alwaysOnLower_;
    const auto& texts = model_.texts();
    const auto a = appearanceOf(this);

    // A waiting turn-off, said under the chips as Rules says it, with a way to keep it on.
    for (const auto& chip : model_.chips()) {
        if (!chip.pendingLine) continue;
        auto* row = new QWidget(parent);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(10);
        rl->addWidget(makeLabel(chip.title + " \u00b7 " + *chip.pendingLine, 12, QFont::Normal,
                                Theme::textSec, row));
        auto* keep = new PlainButton(
            q(texts.keepItOn), 12, Theme::moveCore,
            [this, category = chip.category] { model_.keepOn(category); }, row);
        keep->setAccessibleName(q(texts.keepItOn + ", " + chip.title));
        rl->addWidget(keep);
        rl->addStretch(1);
        alwaysOnLowerLayout_->addWidget(row);
    }

    // The Always on line and the note that it can change later.
    auto* lineRow = new QWidget(parent);
    auto* ll = new QHBoxLayout(lineRow);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(16);
    auto* group = new QWidget(lineRow);
    auto* gl = new QHBoxLayout(group);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(6);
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
    auto* nl = new QHBoxLayout(note);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(6);
    auto* info = new SymbolView("info.circle", QSize(12, 12), note);
    info->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    info->setColor(resolve(Theme::textSec, a));
    info->setToolTip(q(texts.changeLaterHelp));
    info->setAccessibleName(q(texts.changeLaterHelp));
    AccessibleFacts::of(info).hidden(false).role(QAccessible::StaticText).hint(QString());
    nl->addWidget(info);
    nl->addWidget(makeLabel(texts.changeLater, 12.5, QFont::Normal, Theme::textSec, note));
    ll->addWidget(note, 0, Qt::AlignTop);
    alwaysOnLowerLayout_->addWidget(lineRow);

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
        dl->addWidget(buildAppsSection(disclosure));
        dl->addWidget(buildSitesSection(disclosure));
    }
    alwaysOnLowerLayout_->addWidget(disclosure);

    if (const auto& feedback = model_.targetFeedback()) {
        auto* fb = new QWidget(parent);
        auto* fl = new QHBoxLayout(fb);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->setSpacing(6);
        auto* mark = new SymbolView("info.circle", QSize(14, 14), fb);
        mark->setColor(resolve(Theme::sandCore, a));
        fl->addWidget(mark);
        auto* text = makeLabel(*feedback, 13, QFont::Medium, Theme::sandCore, fb);
        text->setObjectName("targetFeedback");
        text->setWordWrap(true);
        fl->addWidget(text, 1);
        alwaysOnLowerLayout_->addWidget(fb);
        feedbackRow_ = fb;
        if (revealAdded_) revealKey_ = std::string();
    }
    if (revealKey_) {
        QMetaObject::invokeMethod(
            this, [this] { revealPending(); }, Qt::QueuedConnection);
    }
    // Shown now rather than on the layout's next turn: until then the step would lay out
    // without them, shorter, and the scroll area would lose its place.
    for (int i = 0; i < alwaysOnLowerLayout_->count(); ++i) {
        if (QWidget* child = alwaysOnLowerLayout_->itemAt(i)->widget()) child->show();
    }
    if (fieldFocused && siteField_) {
        siteField_->setFocus();
        siteField_->setCursorPosition(cursor);
    }
    if (disclosureFocused && disclosure_) disclosure_->setFocus();
}

void OnboardingView::addSite() {
    // What the typed site brought (its new row, or the line saying why it was refused) is
    // scrolled into view once the step has been drawn again: at the window's first size it lies
    // below the fold.
    sitesBefore_.clear();
    for (const auto& rule : model_.siteRows()) sitesBefore_.push_back(rule.key);
    revealAdded_ = true;
    revealKey_.reset();
    model_.addDomain();
    loop_.post([view = QPointer<OnboardingView>(this)] {
        if (view) view->revealAdded();
    });
}

void OnboardingView::revealAdded() {
    // Runs after the refresh the addition asked for, which was posted first. The result stays
    // in view while the step is laid out and drawn again, until the person scrolls or leaves
    // the step.
    revealAdded_ = false;
    // The same refusal again leaves the model as it was: the line shown stays.
    if (!revealKey_ && model_.targetFeedback()) revealKey_ = std::string();
    revealPending();
}

void OnboardingView::revealPending() {
    if (!revealKey_) return;
    QWidget* target = nullptr;
    if (revealKey_->empty()) {
        target = feedbackRow_;
    } else if (auto row = siteRows_.find(*revealKey_); row != siteRows_.end()) {
        target = row->second;
    }
    if (target) scroll_->ensureWidgetVisible(target, 0, 32);
}

QWidget* OnboardingView::ruleRow(const ob::OnboardingModel::RuleRow& rule, bool app,
                                 QWidget* parent) {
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

QWidget* OnboardingView::buildAppsSection(QWidget* parent) {
    const auto& texts = model_.texts();
    auto* s = new QWidget(parent);
    auto* l = column(s, 12, {0, 16, 0, 16});
    l->addWidget(makeLabel(texts.appsHeading, 15, QFont::DemiBold, Theme::textPri, s));
    auto* line = makeLabel(texts.appsLine, 13, QFont::Normal, Theme::textSec, s);
    line->setWordWrap(true);
    l->addWidget(line);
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
    auto* cl = new QHBoxLayout(controls);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(10);
    appMenuButton_ = new QToolButton(controls);
    appMenuButton_->setText(q(texts.appMenu));
    appMenuButton_->setToolTip(q(texts.appMenuHint));
    appMenuButton_->setAccessibleDescription(q(texts.appMenuHint));
    appMenuButton_->setPopupMode(QToolButton::InstantPopup);
    appMenuButton_->setAutoRaise(true);
    appMenuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setInk(appMenuButton_, Theme::textPri);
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
    l->addWidget(new Hairline(Theme::cardStroke, s));
    return s;
}

QWidget* OnboardingView::buildSitesSection(QWidget* parent) {
    const auto& texts = model_.texts();
    auto* s = new QWidget(parent);
    auto* l = column(s, 12, {0, 16, 0, 16});
    l->addWidget(makeLabel(texts.sitesHeading, 15, QFont::DemiBold, Theme::textPri, s));
    auto* line = makeLabel(texts.sitesLine, 13, QFont::Normal, Theme::textSec, s);
    line->setWordWrap(true);
    l->addWidget(line);
    auto* entry = new QWidget(s);
    auto* el = new QHBoxLayout(entry);
    el->setContentsMargins(0, 0, 0, 0);
    el->setSpacing(10);
    auto* field = new SiteField([this] { addSite(); }, entry);
    field->setPlaceholderText(q(std::string(ob::OnboardingModel::kSampleDomain)));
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
    const auto rows = model_.siteRows();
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
            if (revealAdded_ && !std::count(sitesBefore_.begin(), sitesBefore_.end(), rule.key))
                revealKey_ = rule.key;
            ll->addWidget(row);
            ll->addWidget(new Hairline(Theme::cardStroke, list));
        }
        l->addWidget(list);
    }
    l->addWidget(new Hairline(Theme::cardStroke, s));
    return s;
}

QWidget* OnboardingView::buildFeelIt() {
    auto* w = new QWidget(stepArea_);
    auto* l = column(w, 26, {0, 8, 0, 8});
    const auto t = model_.title(Step::feelIt);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    const auto button = model_.practiceButton();
    if (button.prime) {
        auto* b =
            new LookButton(q(button.title), PrimeButtonStyle(ButtonSize::standard, {}, {}, 120), w);
        b->setEnabled(button.enabled);
        connect(b, &QAbstractButton::clicked, this, [this] { model_.runPractice(); });
        practice_ = b;
    } else {
        practice_ = new PlainButton(
            q(button.title), 15, Theme::textSec, [this] { model_.runPractice(); }, w);
    }
    practice_->setObjectName("practice");
    l->addWidget(practice_, 0, Qt::AlignHCenter);
    return w;
}

QWidget* OnboardingView::buildLetItSee() {
    auto* w = new QWidget(stepArea_);
    auto* l = column(w, 24, {0, 8, 0, 8});
    const auto t = model_.title(Step::letItSee);
    l->addWidget(new StepTitle(t.icon, t.title, t.detail, Theme::moveCore, this));
    auto* block = new QWidget(w);
    block->setMaximumWidth(560);
    block->setMinimumHeight(234);
    auto* bl = column(block, 16);
    auto* rowsBox = new QWidget(block);
    auto* rl = column(rowsBox, 0);
    rl->addWidget(new Hairline(Theme::rule, rowsBox));
    const auto state = model_.currentLetItSee();
    const bool opens = model_.rowOpensSettings();
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        const auto permission = state.rows[i].permission;
        auto* row = new PermissionRow(
            state.rows[i], opens, PermissionRow::Density::onboarding,
            ob::OnboardingModel::grantDelay(i),
            [this, permission] { model_.openSettings(permission); }, model_.localizer(), rowsBox);
        rows_.push_back(row);
        rl->addWidget(row);
        rl->addWidget(new Hairline(Theme::rule, rowsBox));
    }
    bl->addWidget(rowsBox);
    auto* note = makeLabel(model_.texts().audioNote, 13, QFont::Normal, Theme::textSec, block);
    note->setWordWrap(true);
    note->setContentsMargins(48, 0, 0, 0);
    bl->addWidget(note);
    bl->addStretch(1);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(block, 1);
    centred->addStretch(0);
    l->addLayout(centred);
    return w;
}

void OnboardingView::refreshPermissions() {
    const auto state = model_.currentLetItSee();
    const bool opens = model_.rowOpensSettings();
    for (std::size_t i = 0; i < rows_.size() && i < state.rows.size(); ++i) {
        rows_[i]->setRow(state.rows[i], opens);
    }
}

// ---- Footer ----

void OnboardingView::rebuildFooter() {
    const bool forwardFocused = forward_ && forward_->hasFocus();
    const bool backFocused = back_ && back_->hasFocus();
    back_ = nullptr;
    forward_ = nullptr;
    dots_ = nullptr;
    notice_ = nullptr;
    while (auto* item = footerLayout_->takeAt(0)) {
        if (auto* child = item->widget()) {
            child->hide();
            child->deleteLater();
        }
        delete item;
    }
    const auto f = model_.footer();
    if (model_.step() == Step::letItSee &&
        f.forward == ob::OnboardingModel::Footer::Forward::done) {
        if (const auto& error = model_.startError()) {
            auto* box = new QWidget(footer_);
            auto* bl = new QHBoxLayout(box);
            bl->setContentsMargins(36, 0, 36, 0);
            bl->setSpacing(6);
            auto* mark = new SymbolView("info.circle", QSize(14, 14), box);
            mark->setColor(resolve(Theme::sandCore, appearanceOf(this)));
            bl->addWidget(mark, 0, Qt::AlignTop);
            notice_ = makeLabel(*error, 13, QFont::Medium, Theme::sandCore, box);
            notice_->setWordWrap(true);
            bl->addWidget(notice_, 1);
            footerLayout_->addWidget(box);
        }
    }
    auto* row = new QWidget(footer_);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(36, 18, 36, 30);
    rl->setSpacing(14);
    if (f.back) {
        auto* back = new PlainButton(
            q(model_.texts().back), 15, Theme::textPri, [this] { model_.back(); }, row);
        back->setObjectName("back");
        back_ = back;
        rl->addWidget(back_);
    }
    rl->addStretch(1);
    // The right side keeps a standard forward button's width, so the dots never move.
    auto* right = new QWidget(row);
    right->setMinimumWidth(120);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch(1);
    if (f.forward != ob::OnboardingModel::Footer::Forward::none) {
        auto* forward = new LookButton(q(f.forwardTitle),
                                       PrimeButtonStyle(ButtonSize::standard, {}, {}, 120), right);
        forward->setObjectName("forward");
        connect(forward, &QAbstractButton::clicked, this, [this] { model_.pressForward(); });
        forward_ = forward;
        rightLayout->addWidget(forward_);
    } else {
        right->setMinimumHeight(int(defaultButtonHeight(ButtonSize::standard)));
    }
    rl->addWidget(right);
    dots_ = new PageDots(ob::rawValue(model_.step()), ob::kStepCount, row);
    footerLayout_->addWidget(row);
    // The dots lie over the row's middle.
    dots_->setParent(row);
    dots_->resize(dots_->sizeHint());
    auto placeDots = [row, dots = QPointer<PageDots>(dots_)] {
        if (dots)
            dots->move((row->width() - dots->width()) / 2,
                       18 + (row->height() - 48 - dots->height()) / 2);
    };
    QMetaObject::invokeMethod(row, placeDots, Qt::QueuedConnection);
    struct Follower : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) f();
            return false;
        }
    };
    auto* follower = new Follower;
    follower->setParent(row);
    follower->f = placeDots;
    row->installEventFilter(follower);
    if (forwardFocused && forward_) forward_->setFocus();
    if (backFocused && back_) back_->setFocus();
}

}  // namespace lumivex::ui::onboarding
