#include "lumivex/ui/onboarding/OnboardingView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/onboarding/Permissions.h"
#include "lumivex/present/onboarding/Practice.h"
#include "lumivex/theme/SkyLayout.h"
#include "lumivex/ui/look/LookButton.h"
#include "lumivex/ui/look/QuietScrollBar.h"
#include "lumivex/ui/look/TabOrder.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/onboarding/AlwaysOnStep.h"
#include "lumivex/ui/onboarding/FeelItStep.h"
#include "lumivex/ui/onboarding/LayersStep.h"
#include "lumivex/ui/onboarding/LetItSeeStep.h"
#include "lumivex/ui/onboarding/OnboardingPieces.h"
#include "lumivex/ui/onboarding/OnboardingSymbol.h"
#include "lumivex/ui/onboarding/OpenStep.h"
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

}  // namespace

OnboardingView::OnboardingView(ob::OnboardingModel& model, MainLoop& loop, Options options,
                               QWidget* parent)
    : QWidget(parent),
      model_(model),
      loop_(loop),
      options_(std::move(options)),
      motion_(model_, loop_) {
    setObjectName("onboarding");
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(760, 620);
    // The view takes the focus itself at each step (so Return means the forward button) and on a
    // click, but is no stop for Tab: it draws no focus ring.
    setFocusPolicy(Qt::ClickFocus);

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
    headerLayout->addWidget(quit_, 0, Qt::AlignTop);
    frontLayout->addWidget(header_);

    scroll_ = new QScrollArea(front_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own for Tab: it draws no focus ring, and Tab reaches the step's controls,
    // which the scroll area keeps in view as they take the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet("QScrollArea { background: transparent; }");
    stepHolder_ = new QWidget;
    stepHolder_->setAttribute(Qt::WA_TranslucentBackground);
    stepHolderLayout_ = new QVBoxLayout(stepHolder_);
    stepHolderLayout_->setContentsMargins(kStepSideMargin, 20, kStepSideMargin, 20);
    scroll_->setWidget(stepHolder_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { revealPending(); });
    // Held until the person scrolls.
    connect(scroll_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { reveal_.key.reset(); });
    // The moon and the sheltered panels follow the step as it scrolls.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        updateSky();
        updateShelters();
    });
    // After setWidget, which turns the fill on: a filled widget counts as opaque, and an opaque
    // one is scrolled by copying its pixels, so the copies of its see-through parts stayed on
    // screen. Unfilled, the sky under it is drawn again on every scroll.
    stepHolder_->setAutoFillBackground(false);
    frontLayout->addWidget(scroll_, 1);

    footer_ = new QWidget(front_);
    footerLayout_ = column(footer_, 10);
    frontLayout->addWidget(footer_);

    auto* observation = observeChanges(this, loop_, model_.changed(), [this] { refresh(); });
    // The motion's frames draw only what moves.
    observation->keep(motion_.changed().subscribe([this](Change change) {
        if (change == Change::motion) drawFrame();
    }));
    refresh();
    model_.alwaysOn().refreshRunningApps();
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
    motion_.setDrawn(true);
    updateShelters();
}

void OnboardingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing moves on screen while the view cannot be seen; shown again, it catches up.
    motion_.setDrawn(false);
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Too narrow for the moon beside the step, the header makes room for it above the step, so
    // it stays whole in the window and off the step's words however far the step scrolls.
    const double stepWidth = std::min(double(kStepMaxWidth), double(width() - 2 * kStepSideMargin));
    moonBand_ = HeroSky::onboardingMoonNeedsBand(width(), stepWidth);
    header_->setMinimumHeight(moonBand_ ? kMoonBandHeight : 0);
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
        if (isActiveWindow() && model_.step() == Step::letItSee) model_.permissions().shown();
    }
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    // The step's forward action, where no control of the step has the keyboard: a control the
    // keyboard is on takes Return itself (ReturnActivates). One step per press: a held Return's
    // repeats would otherwise take the steps after it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !model_.committed()) {
        if (!event->isAutoRepeat()) model_.pressForward();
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
        const bool newStep = built_ && model_.step() != shownStep_;
        rebuildStep();
        if (model_.step() == Step::letItSee) model_.permissions().shown();
        rebuildFooter();
        // A new step starts with the focus on the view, so Return means the forward button and
        // the first Tab reaches the step's first control. The footer's button that moved the step
        // on is made again with the step and would otherwise keep the focus without its ring,
        // and Tab from it would go on to Quit.
        QWidget* focused = QApplication::focusWidget();
        if (newStep || !focused || focused == quit_ || !isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
    } else {
        refreshStep();
        rebuildFooter();
    }

    if (model_.committed() && !committedShown_) {
        committedShown_ = true;
        // The front fades out as one picture, and the window takes a picture of it as Home comes
        // in: an effect inside it (a control's hover lift) would be drawn by a second painter on
        // that picture, which Qt refuses, dropping the control. The front no longer takes input,
        // so its controls' lifts go.
        for (QWidget* inside : front_->findChildren<QWidget*>()) {
            if (inside->graphicsEffect()) inside->setGraphicsEffect(nullptr);
        }
        frontFade_ = new QGraphicsOpacityEffect(front_);
        front_->setGraphicsEffect(frontFade_);
        front_->setEnabled(false);
        front_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    orderTabs();
    drawFrame();
    updateShelters();
}

void OnboardingView::orderTabs() {
    // Tab takes the step's controls in reading order, from its first one, then the footer's,
    // and Quit last: a step built again after the footer (the Always on step's lower part) would
    // otherwise come after the footer, and Quit, made first, would open every step.
    chainTabOrder({stepArea_, footer_, quit_});
}

void OnboardingView::drawFrame() {
    const ob::OnboardingNumbers n = motion_.numbers();
    if (frontFade_ && frontFade_->opacity() != n.frontOpacity)
        frontFade_->setOpacity(n.frontOpacity);
    // Once the front fades as one picture, nothing inside it is drawn through an effect of its
    // own: the step still coming in shows whole.
    drawStepEntrance(committedShown_ ? 1 : n.stepOpacity, n.stepRise);
    updateSky();
}

void OnboardingView::drawStepEntrance(double opacity, double rise) {
    if (!stepArea_) return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(stepArea_->graphicsEffect());
    if (opacity < 1) {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(stepArea_);
            stepArea_->setGraphicsEffect(effect);
        }
        if (effect->opacity() != opacity) effect->setOpacity(opacity);
    } else if (effect) {
        // In place, the step is drawn as it is, not through a picture of it.
        stepArea_->setGraphicsEffect(nullptr);
    }
    // Whole points, the part of a point still to go dropped.
    const int top = int(rise);
    if (stepAreaLayout_->contentsMargins().top() != top)
        stepAreaLayout_->setContentsMargins(0, top, 0, 0);
}

void OnboardingView::settleAnimations() {
    motion_.settle();
    // The steps' own small motions (a permission row turning on, a tile's toggle).
    for (auto* a : findChildren<QAbstractAnimation*>()) {
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->totalDuration());
    }
    drawFrame();
}

void OnboardingView::updateSky() {
    if (!sky_) return;
    const ob::OnboardingNumbers n = motion_.numbers();
    SkyInputs inputs = sky_->inputs();
    inputs.reading = HeroSkyMoonState{n.moonPhase(), true, false};
    inputs.pane.reset();
    // The sky stands still while the window is not the active one.
    inputs.paused = window()->isVisible() && !window()->isActiveWindow();
    inputs.open = 0;
    inputs.cover = 0.66f;
    inputs.aureole = 0;
    inputs.exposure = 1;
    inputs.haloGain = 1;
    const Rect travel = HeroSky::onboardingMoonFrame(Size(width(), height()), n.progress, n.settle);
    inputs.moon = travel;
    if (stepArea_ && stepArea_->isVisible()) {
        // The moon keeps off the step's words: in the band above the step where the window is
        // too narrow to hold it beside them; else beside them or above them, going up with them
        // as the step scrolls. It takes its path again as the sky settles after Done.
        const QRect area(stepArea_->mapTo(this, QPoint(0, 0)), stepArea_->size());
        const Size pane(width(), height());
        const Rect clear =
            moonBand_ ? HeroSky::onboardingMoonInBand(travel, pane)
                      : HeroSky::onboardingMoonClear(
                            travel, Rect(area.x(), area.y(), area.width(), area.height()), pane);
        const double s = std::clamp(n.settle, 0.0, 1.0);
        inputs.moon = Rect(clear.origin.x + (travel.origin.x - clear.origin.x) * s,
                           clear.origin.y + (travel.origin.y - clear.origin.y) * s,
                           travel.size.width, travel.size.height);
    }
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

void OnboardingView::rebuildStep() {
    // Keep the site field's typing across a rebuild.
    QLineEdit* field = siteField();
    const bool fieldFocused = field && field->hasFocus();
    const int cursor = field ? field->cursorPosition() : 0;
    const int scrollValue = scroll_->verticalScrollBar()->value();
    const bool sameStep = built_ && model_.step() == shownStep_;

    if (!sameStep) reveal_.key.reset();
    alwaysOn_ = nullptr;
    feelIt_ = nullptr;
    letItSee_ = nullptr;
    if (stepArea_) {
        stepArea_->hide();
        stepArea_->deleteLater();
    }
    while (auto* item = stepHolderLayout_->takeAt(0)) delete item;

    shownStep_ = model_.step();
    built_ = true;
    {
        const auto title = model_.title(shownStep_);
        const auto button = model_.practice().button();
        stepSignature_ = q(title.title + "\n" + title.detail + "\n" + button.title) +
                         (button.enabled ? "1" : "0");
    }
    // The step is built inside the view, so that every ink it resolves while being built reads
    // the view's colour scheme.
    stepArea_ = new QWidget(stepHolder_);
    stepArea_->setObjectName("stepArea");
    QWidget* content = buildStep();
    stepArea_->setAccessibleName(q(model_.stepLabel()));
    stepArea_->setMaximumWidth(kStepMaxWidth);
    {
        // Laid out again (a section opening, a line added), the step moves: the moon and the
        // shelters follow it.
        struct Mover final : QObject {
            std::function<void()> moved;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Move || e->type() == QEvent::Resize) moved();
                return false;
            }
        };
        auto* mover = new Mover;
        mover->setParent(stepArea_);
        mover->moved = [this] {
            updateSky();
            updateShelters();
        };
        stepArea_->installEventFilter(mover);
    }
    stepAreaLayout_ = column(stepArea_, 0);
    stepAreaLayout_->addWidget(content);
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
        if (fieldFocused && siteField()) {
            siteField()->setFocus();
            siteField()->setCursorPosition(cursor);
        }
    }
    // A new step comes in as the motion has it: faded and a little below its place.
    const ob::OnboardingNumbers n = motion_.numbers();
    drawStepEntrance(committedShown_ ? 1 : n.stepOpacity, n.stepRise);
}

QWidget* OnboardingView::buildStep() {
    switch (shownStep_) {
        case Step::open:
            return new OpenStep(model_, stepArea_);
        case Step::layers:
            return new LayersStep(model_, stepArea_);
        case Step::alwaysOn: {
            AlwaysOnStep::Hooks hooks;
            hooks.scroll = scroll_;
            hooks.reveal = &reveal_;
            hooks.revealAfterRefresh = [this] {
                loop_.post([view = QPointer<OnboardingView>(this)] {
                    if (view) view->revealAdded();
                });
            };
            alwaysOn_ = new AlwaysOnStep(model_.title(shownStep_), model_.alwaysOn(),
                                         std::move(hooks), stepArea_);
            return alwaysOn_;
        }
        case Step::feelIt:
            feelIt_ = new FeelItStep(model_.title(shownStep_), model_.practice(), stepArea_);
            return feelIt_;
        case Step::letItSee:
            letItSee_ = new LetItSeeStep(model_.title(shownStep_), model_.texts().audioNote,
                                         model_.permissions(), model_.localizer(), stepArea_);
            return letItSee_;
    }
    return new QWidget(stepArea_);
}

void OnboardingView::refreshStep() {
    stepArea_->setAccessibleName(q(model_.stepLabel()));
    if (alwaysOn_) {
        alwaysOn_->refresh();
    } else if (letItSee_) {
        letItSee_->refresh();
    } else {
        // Rebuilt only when what it shows changed (the practice step's title and button),
        // not on every minute's tick.
        const auto title = model_.title(shownStep_);
        const auto button = model_.practice().button();
        const QString signature = q(title.title + "\n" + title.detail + "\n" + button.title) +
                                  (button.enabled ? "1" : "0");
        if (signature != stepSignature_) rebuildStep();
    }
}

void OnboardingView::revealAdded() {
    // Runs after the refresh the addition asked for, which was posted first. The result stays
    // in view while the step is laid out and drawn again, until the person scrolls or leaves
    // the step.
    reveal_.adding = false;
    // The same refusal again leaves the model as it was: the line shown stays.
    if (!reveal_.key && model_.alwaysOn().targetFeedback()) reveal_.key = std::string();
    revealPending();
}

void OnboardingView::revealPending() {
    if (alwaysOn_) alwaysOn_->revealPending();
}

const std::vector<OnboardingChip*>& OnboardingView::chips() const {
    static const std::vector<OnboardingChip*> none;
    return alwaysOn_ ? alwaysOn_->chips() : none;
}

QAbstractButton* OnboardingView::disclosureButton() const {
    return alwaysOn_ ? alwaysOn_->disclosureButton() : nullptr;
}

QToolButton* OnboardingView::appMenuButton() const {
    return alwaysOn_ ? alwaysOn_->appMenuButton() : nullptr;
}

QMenu* OnboardingView::appMenu() const {
    return alwaysOn_ ? alwaysOn_->appMenu() : nullptr;
}

QLineEdit* OnboardingView::siteField() const {
    return alwaysOn_ ? alwaysOn_->siteField() : nullptr;
}

QAbstractButton* OnboardingView::addSiteButton() const {
    return alwaysOn_ ? alwaysOn_->addSiteButton() : nullptr;
}

QAbstractButton* OnboardingView::practiceButton() const {
    return feelIt_ ? feelIt_->practiceButton() : nullptr;
}

const std::vector<PermissionRow*>& OnboardingView::permissionRows() const {
    static const std::vector<PermissionRow*> none;
    return letItSee_ ? letItSee_->rows() : none;
}

// ---- Footer ----

void OnboardingView::rebuildFooter() {
    // Made again only when what it shows changed: a control made anew on every change of the
    // model (a probe's answer, the minute's tick) took a press that was under way with it, and a
    // screen reader lost the button it stood on.
    const auto f = model_.footer();
    const bool startNotice =
        model_.step() == Step::letItSee && f.forward == ob::OnboardingModel::Footer::Forward::done;
    const auto& startError = model_.permissions().startError();
    const QString signature =
        QString::number(ob::rawValue(model_.step())) + "\n" + QString::number(appearance_) + "\n" +
        (f.back ? q(model_.texts().back) : QString()) + "\n" + QString::number(int(f.forward)) +
        "\n" + q(f.forwardTitle) + "\n" + (startNotice && startError ? q(*startError) : QString());
    if (signature == footerSignature_) return;
    footerSignature_ = signature;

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
    if (startNotice) {
        if (const auto& error = startError) {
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
