#include "lumivex/ui/home/HomeView.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/theme/DiurnalBand.h"
#include "lumivex/ui/home/HomeBanners.h"
#include "lumivex/ui/home/HomeCaption.h"
#include "lumivex/ui/home/HomeCorners.h"
#include "lumivex/ui/home/HomeMoon.h"
#include "lumivex/ui/home/HomeRulesPanel.h"
#include "lumivex/ui/look/AccessibleFacts.h"
#include "lumivex/ui/look/AppLook.h"
#include "lumivex/ui/look/QuietScrollBar.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/TabOrder.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/WindowOcclusion.h"
#include "lumivex/ui/review/ReviewView.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QString inkSheet(const QColor& c) {
    return QString("color: %1;").arg(c.name(QColor::HexArgb));
}

QRect toQRect(const Rect& r) {
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toAlignedRect();
}

}  // namespace

HomeView::HomeView(home::HomeModel& model, MainLoop& loop, const Localizer& localizer,
                   Options options, QWidget* parent)
    : QWidget(parent),
      model_(model),
      loop_(loop),
      localizer_(localizer),
      options_(std::move(options)),
      homeSky_(model_, loop_, [this] { return options_.hour(); }) {
    setObjectName("ax.home");
    if (!options_.hour) options_.hour = localHour;

    // Made in reading order, which is the order Tab takes them in: the Rules corner at the top
    // left, Review's charts, the moon and its launcher, the column under the moon, then the
    // bottom corners from left to right. Back to front is set apart, in relayout().

    // The Rules corner.
    rulesCorner_ = new CornerGlyph(Symbol::sliderHorizontal3, this);
    rulesCorner_->setObjectName("ax.corner.rules");
    rulesCorner_->setToolTip("Rules");
    rulesCorner_->setAccessibleName("Rules");
    rulesCorner_->setAccessibleDescription("Opens the rules over the sky");
    connect(rulesCorner_, &QAbstractButton::clicked, this, [this] { model_.rulesCorner(); });

    // Review in the column's place.
    if (options_.reviewModel) {
        review_ =
            new ReviewView(*options_.reviewModel, loop_, localizer_,
                           {.skyDrawn = options_.heroSkyEnabled,
                            .onOpenRules = [this] { model_.openRules(); },
                            .onHologram =
                                [this](std::optional<SkyHologram> hologram) {
                                    homeSky_.setHologramPan(hologram ? std::optional(hologram->pan)
                                                                     : std::nullopt);
                                    hologram_ = std::move(hologram);
                                    drawFrame();
                                }},
                           this);
        reviewFade_ = new QGraphicsOpacityEffect(review_);
        reviewFade_->setEnabled(false);
        review_->setGraphicsEffect(reviewFade_);
        review_->hide();
    }

    rings_ = new MoonRings(this);
    moon_ = new MoonTarget(model_, this);
    moon_->onFocusChanged = [this](bool focused) { rings_->setFocusRing(focused); };
    if (options_.makeLauncher) {
        launcher_ = options_.makeLauncher(this);
        if (launcher_) {
            launcherFade_ = new QGraphicsOpacityEffect(launcher_);
            launcherFade_->setEnabled(false);
            launcher_->setGraphicsEffect(launcherFade_);
            launcher_->hide();
            // Its content can grow after it was placed (its rows arrive, its fonts are polished
            // as it first shows): it is placed again when its own layout asks for a new size.
            launcher_->installEventFilter(this);
        }
    }
    caption_ = new RecordCaption(model_, localizer_, this);
    captionFade_ = new QGraphicsOpacityEffect(caption_);
    captionFade_->setEnabled(false);
    caption_->setGraphicsEffect(captionFade_);
    caption_->hide();

    // The column.
    column_ = new QWidget(this);
    column_->setObjectName("ax.column");
    columnFade_ = new QGraphicsOpacityEffect(column_);
    columnFade_->setOpacity(1);
    column_->setGraphicsEffect(columnFade_);
    moonLine_ = new QLabel(column_);
    moonLine_->setObjectName("ax.caption");
    moonLine_->setTextFormat(Qt::PlainText);
    moonLine_->setAlignment(Qt::AlignHCenter);
    SkyHalo::give(moonLine_);
    moonHint_ = new QLabel(column_);
    moonHint_->setObjectName("ax.caption.hint");
    moonHint_->setTextFormat(Qt::PlainText);
    moonHint_->setAlignment(Qt::AlignHCenter);
    SkyHalo::give(moonHint_);
    moonHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    moonHint_->setAccessibleName(QString());
    moonHint_->hide();
    status_ = new QLabel(column_);
    status_->setObjectName("ax.status");
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    status_->setWordWrap(true);
    SkyHalo::give(status_);
    if (options_.makeStatusControls) statusControls_ = options_.makeStatusControls(column_);
    scroll_ = new QScrollArea(column_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own for Tab: it draws no focus ring, and Tab reaches the banners' buttons.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setStyleSheet(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    scroll_->viewport()->setAutoFillBackground(false);
    banners_ = new HomeBanners(model_, scroll_);
    scroll_->setWidget(banners_);
    // After setWidget, which turns the fill on: filled, the banners would count as opaque and be
    // scrolled by copying pixels, leaving copies over the sky.
    banners_->setAutoFillBackground(false);

    // Corners.
    reviewCorner_ = new CornerGlyph(Symbol::chartBar, this);
    reviewCorner_->setObjectName("ax.corner.review");
    reviewCorner_->setToolTip("Review");
    reviewCorner_->setAccessibleName("Review");
    AccessibleFacts::of(reviewCorner_).hint(QString());
    connect(reviewCorner_, &QAbstractButton::clicked, this, [this] { model_.toggleReview(); });
    gear_ = new CornerGlyph(Symbol::gearshape, this);
    gear_->setObjectName("ax.corner.gear");
    gear_->setToolTip("Settings");
    gear_->setAccessibleName("Settings and more");
    AccessibleFacts::of(gear_).role(QAccessible::ButtonMenu).hint(QString());
    gearMenu_ = makeGearMenu(
        home::buildIdentity(options_.version, options_.commit), [this] { model_.openSettings(); },
        [this] { model_.quit(); }, this);
    connect(gear_, &QAbstractButton::clicked, this, [this] {
        // In the app's look at this hour, as the menu bar's menus and the tooltips are.
        gearMenu_->setStyleSheet(menuSheet(appearanceOf(this)));
        gearMenu_->popup(gear_->mapToGlobal(QPoint(gear_->width() - gearMenu_->sizeHint().width(),
                                                   -gearMenu_->sizeHint().height())));
    });

    // Home is the whole of its window: Escape closes what is open wherever the keyboard focus is
    // in it, the window itself included (a focused control that was taken away leaves it there).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (model_.rulesOpen())
            model_.closeRules();
        else
            model_.escape();
    });

    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(1000);
    connect(statusTimer_, &QTimer::timeout, this, [this] { refreshStatus(); });
    minuteTimer_ = new QTimer(this);
    minuteTimer_->setInterval(60'000);
    connect(minuteTimer_, &QTimer::timeout, this, [this] {
        refreshScheme();
        sync();
    });

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                model_.setAppActive(state == Qt::ApplicationActive);
            });

    // The sky comes last, below everything. Its GL context comes after the window's first
    // paint, once the driver, which starts loading then, is ready.
    HeroSkyView::Options skyOptions;
    skyOptions.heroSkyEnabled = options_.heroSkyEnabled;
    skyOptions.allowGl = options_.allowGl;
    skyOptions.arriveAFrameLater = true;  // the window maps without waiting for the sky
    sky_ = new HeroSkyView(skyOptions, this);
    sky_->lower();
    sky_->setHourSource(options_.hour);
    // The guard dot breathes on the sky's own frames, so the window keeps the sky's rate.
    sky_->setFrameListener([this] {
        if (rulesCorner_) rulesCorner_->breathe();
    });

    // The sky follows the model and tells its changes on; its frames draw only what moves.
    subscription_ = homeSky_.changed().subscribe([this](Change change) {
        if (change == Change::motion)
            drawFrame();
        else
            sync();
    });
    refreshScheme();
    sync();
}

HomeView::~HomeView() {
    // The window may be this view itself, whose handle reports its last changes while the
    // widget is torn down.
    QObject::disconnect(visibilityConnection_);
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    if (watchedWindow_ && watchedWindow_->windowHandle())
        watchedWindow_->windowHandle()->removeEventFilter(this);
    subscription_.reset();
    moon_->onFocusChanged = nullptr;
    model_.removed();
}

QWidget* HomeView::rulesPanel() const {
    return panel_;
}

QRect HomeView::moonRect() const {
    return moon_->geometry();
}

bool HomeView::statusTicking() const {
    return statusTimer_->isActive();
}

bool HomeView::anyTimerRunning() const {
    return statusTimer_->isActive() || minuteTimer_->isActive() || homeSky_.framesRunning();
}

// ---- Window visibility ----

void HomeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    if (!shownOnce_) {
        shownOnce_ = true;
        // The moon holds the keyboard as Home first shows (without a ring), not the first control
        // in Tab's order.
        if (!window()->focusWidget()) moon_->setFocus(Qt::OtherFocusReason);
        onScreen_ = true;
        homeSky_.setDrawn(true);
        minuteTimer_->start();
        model_.shown();
    } else {
        setOnScreen(true);
    }
    reportVisibility();
}

void HomeView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    setOnScreen(false);
    reportVisibility();
}

void HomeView::setOnScreen(bool onScreen) {
    if (onScreen == onScreen_) return;
    onScreen_ = onScreen;
    if (onScreen) {
        homeSky_.setDrawn(true);
        minuteTimer_->start();
        // The hour and the status may have moved on while nothing was drawn.
        sync();
        return;
    }
    // Nothing of Home ticks while it cannot be seen; showing it again catches up.
    statusTimer_->stop();
    minuteTimer_->stop();
    homeSky_.setDrawn(false);
}

void HomeView::watchWindow() {
    QWidget* top = window();
    if (watchedWindow_ == top) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
    if (auto* handle = top->windowHandle()) {
        handle->installEventFilter(this);
        QObject::disconnect(visibilityConnection_);
        visibilityConnection_ =
            connect(handle, &QWindow::visibilityChanged, this, [this] { reportVisibility(); });
        // A window wholly covered by others is not visible either, though it stays exposed.
        delete occlusion_;
        occlusion_ = new WindowOcclusion(
            handle, [this] { reportVisibility(); }, this);
    }
}

bool HomeView::eventFilter(QObject* watched, QEvent* event) {
    if (launcher_ && watched == launcher_) {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            placeLauncherSoon();
        }
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            if (occlusion_) occlusion_->watch();
            reportVisibility();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void HomeView::reportVisibility() {
    // Reported one turn later, after the window has settled.
    QTimer::singleShot(0, this, [this] {
        QWidget* top = window();
        const QWindow* handle = top->windowHandle();
        const bool visible = isVisible() && top->isVisible() && !top->isMinimized() && handle &&
                             handle->isExposed() && handle->visibility() != QWindow::Hidden &&
                             handle->visibility() != QWindow::Minimized &&
                             !(occlusion_ && occlusion_->covered());
        setOnScreen(visible);
        model_.setWindowVisible(visible);
        if (qApp) model_.setAppActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    });
}

// ---- Input ----

void HomeView::mousePressEvent(QMouseEvent* event) {
    // A tap nothing else takes closes the launcher (and ends the demonstration).
    model_.closeLauncher(true);
    event->accept();
}

// ---- Drawing the model ----

void HomeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
    // The sky lays its moon out in the pane it is given: a new size reaches it at once, or the
    // moon stays drawn where the old size put it while its button follows the new one.
    pushSky();
}

void HomeView::refreshScheme() {
    const bool skyDrawn = options_.heroSkyEnabled && sky_->usesGl();
    setAppearance(this, home::colourScheme(skyDrawn, options_.hour(), model_.review()));
}

void HomeView::sync() {
    const bool reduce = model_.reduceMotion();
    // The scheme first: the inks below are read from it.
    refreshScheme();
    const auto appearance = appearanceOf(this);

    // Layers. The column and Review cross over (drawMotion); the moon's button and rings go at
    // once.
    const bool review = model_.review();
    if (review != lastReview_ || first_) {
        moon_->setVisible(!review);
        rings_->setVisible(!review);
        column_->setAttribute(Qt::WA_TransparentForMouseEvents, review && review_);
    }

    // Moon line.
    const auto line = model_.moon().line();
    moonLine_->setVisible(line.has_value());
    moonHint_->setVisible(line && line->hintSwaps);
    if (line) {
        // The hint fades in over the lit-days line while the moon is hovered (drawMotion).
        moonLine_->setText(qs(line->text));
        moonLine_->setToolTip(line->help ? qs(*line->help) : QString());
        lineInk_ = resolve(Theme::textTer, appearance);
        moonHint_->setText(qs(home::moonHint(localizer_)));
        lineAlpha_ = hintAlpha_ = -1;  // drawMotion inks both again
    }
    if (statusControls_) {
        statusControls_->setVisible(model_.state().state != AppState::idle);
        statusControls_->setEnabled(!model_.launcherOpen());
        statusControls_->setAttribute(Qt::WA_TransparentForMouseEvents, model_.moon().restFaded());
    }

    // Status line.
    applyTextSizes();
    status_->setStyleSheet(inkSheet(resolve(Theme::textSec, appearance)));
    if (model_.statusLineTicks() && onScreen_) {
        if (!statusTimer_->isActive()) statusTimer_->start();
    } else {
        statusTimer_->stop();
    }
    refreshStatus();

    banners_->show(model_.banners());
    // Tab in reading order, the banners' buttons made again just now included.
    orderTabs();
    if (appearance != scrollAppearance_) {
        scrollAppearance_ = appearance;
        setQuietScrollBar(scroll_->verticalScrollBar(), resolve(Theme::textSec, appearance));
    }

    // The column fades while the moon is open (drawMotion).
    scroll_->setAttribute(Qt::WA_TransparentForMouseEvents, model_.moon().restFaded());

    // Moon.
    moon_->setToolTip(qs(model_.moon().shown().tag));
    moon_->setSpoken(qs(model_.moon().shown().sentence),
                     model_.launcherOpen() ? "Closes the Focus modes" : "Shows the Focus modes");
    rings_->setInk(resolve(Theme::textPri, appearance));
    rings_->setFocusRing(moon_->keyboardFocused());
    if (model_.moon().cueRings() != lastCues_) {
        lastCues_ = model_.moon().cueRings();
        rings_->cue();
    }
    // The launcher and the caption come and go with the moon (drawMotion); only an open
    // launcher takes input.
    const bool open = model_.launcherOpen() && !review;
    for (QWidget* w : {launcher_, static_cast<QWidget*>(caption_)}) {
        if (!w) continue;
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !open);
        AccessibleFacts::of(w).hidden(!open);
    }
    // The column under the moon is not read while the launcher stands in its place.
    AccessibleFacts::of(column_).hidden(open);
    // Keyboard focus does not stay in a launcher that is leaving: it goes back to the moon
    // rather than on to the next control in the window.
    if (!open && launcher_) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus &&
            (launcher_->isAncestorOf(focus) || caption_->isAncestorOf(focus) || focus == caption_))
            moon_->setFocus(Qt::OtherFocusReason);
    }

    // Corners.
    reviewCorner_->setLit(review);
    rulesCorner_->setGuardDot(model_.guardDot(), reduce);

    // Rules panel: drawn while open and while it leaves; only an open one takes clicks.
    if (model_.motion().rulesPanelShown() && !panel_) {
        panel_ = new HomeRulesPanel(
            options_.makeRulesView, [this] { model_.closeRules(); }, this);
        // The rules keep the look they were made in (their texts' inks are set as they are
        // built): Review opening or closing under them changes Home's look, not theirs.
        setAppearance(panel_, appearanceOf(this));
        panel_->setTravel(model_.motion().rulesPanelTravel());
        panel_->setGeometry(rect());
        panel_->show();
        panel_->raise();
    }
    // A closed panel hands the keyboard back to the corner that opened it; closed by the keyboard,
    // the corner shows its ring.
    if (panel_ && !model_.rulesOpen()) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && panel_->isAncestorOf(focus)) {
            rulesCorner_->setFocus(QGuiApplication::mouseButtons() == Qt::NoButton
                                       ? Qt::TabFocusReason
                                       : Qt::MouseFocusReason);
        }
    }
    if (!model_.motion().rulesPanelShown() && panel_) {
        // The panel leaves Home's widgets before it is deleted, outside this pass. Hidden, it
        // hands the pointer back to what lies under it (the moon, whose hover syncs Home again)
        // while its widgets are whole; taken out of Home, its teardown sends Home nothing and
        // Home never walks its half-deleted widgets.
        HomeRulesPanel* leaving = std::exchange(panel_, nullptr);
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        QMetaObject::invokeMethod(
            leaving,
            [leaving] {
                leaving->hide();
                leaving->setParent(nullptr);
                leaving->deleteLater();
            },
            Qt::QueuedConnection);
    }
    if (panel_) panel_->setAttribute(Qt::WA_TransparentForMouseEvents, !model_.rulesOpen());

    lastReview_ = review;
    first_ = false;

    relayout();
    drawFrame();
}

void HomeView::orderTabs() {
    chainTabOrder(
        {rulesCorner_, review_, moon_, launcher_, caption_, column_, reviewCorner_, gear_});
}

bool HomeView::focusNextPrevChild(bool next) {
    // The open Rules panel covers Home: Tab goes round its controls, never to Home's under it.
    if (panel_ && model_.rulesOpen()) return focusInRules(next);
    // Parts of Home are made again as they change (the running Focus's links, the banners'
    // buttons), each after its own notice: ordered again at each Tab, the order is the reading
    // order every time, whichever was made last.
    orderTabs();
    return QWidget::focusNextPrevChild(next);
}

bool HomeView::focusInRules(bool next) {
    const auto takesTab = [this](QWidget* w) {
        return panel_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
               w->isVisible() && w->isEnabled();
    };
    // The panel's controls in the window's Tab order, which is the Rules view's own.
    std::vector<QWidget*> stops;
    for (QWidget* w = panel_->nextInFocusChain(); w && w != panel_; w = w->nextInFocusChain()) {
        if (takesTab(w)) stops.push_back(w);
    }
    if (stops.empty()) return true;  // the keyboard stays where it is rather than go under
    QWidget* from = QApplication::focusWidget();
    const auto at = std::find(stops.begin(), stops.end(), from);
    std::size_t to = 0;
    if (at == stops.end()) {
        to = next ? 0 : stops.size() - 1;
    } else {
        const auto i = std::size_t(at - stops.begin());
        to = next ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    }
    QWidget* target = stops[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Each scrolling area round it brings the whole control into view, the innermost first.
    for (QWidget* p = target->parentWidget(); p && p != panel_; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(target)) continue;
        const QPoint centre = target->mapTo(area->widget(), target->rect().center());
        area->ensureVisible(centre.x(), centre.y(), target->width() / 2 + 12,
                            target->height() / 2 + 12);
    }
    return true;
}

void HomeView::refreshStatus() {
    // The line has at most two lines of its width: a longer Always on line is shortened by the
    // presenter rather than cut.
    const QFontMetrics metrics(status_->font());
    const int width = statusWidth_;
    const int most = 2 * metrics.lineSpacing();
    const auto fits = [&metrics, width, most](const std::string& text) {
        if (width <= 0) return true;
        return metrics
                   .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignHCenter,
                                 qs(text))
                   .height() <= most;
    };
    const QString text = qs(model_.statusLineText(loop_.now(), fits));
    if (status_->text() != text) status_->setText(text);
}

void HomeView::applyTextSizes() {
    // The moon line and the status line grow with the pane: from 17 and 15 points at 560 points
    // wide to 19 and 16 from 1004 on, half points kept.
    const double scale = home::textScale(geometry_.paneSize.width);
    const QFont line = toQFont(Theme::serif(17 + 2 * scale));
    if (moonLine_->font() != line) {
        moonLine_->setFont(line);
        moonHint_->setFont(line);
    }
    const QFont status = toQFont(Theme::Sans::sans(15 + scale, Theme::FontWeight::regular, true));
    if (status_->font() != status) status_->setFont(status);
}

void HomeView::placeLauncherSoon() {
    if (launcherPlacementPosted_) return;
    launcherPlacementPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        launcherPlacementPosted_ = false;
        if (!launcher_ || !options_.placeLauncher) return;
        // Only a launcher whose size no longer fits its content is placed again, so a placement
        // that changes nothing asks for nothing more.
        const int wanted = launcher_->hasHeightForWidth()
                               ? launcher_->heightForWidth(launcher_->width())
                               : launcher_->sizeHint().height();
        if (wanted != launcher_->height()) options_.placeLauncher(launcher_, size());
    });
}

void HomeView::relayout() {
    const QSize size = this->size();
    const home::Insets insets{};
    geometry_ = home::columnGeometry({double(size.width()), double(size.height())}, insets);
    // The text sizes follow the pane's width at once, before the lines are measured below.
    applyTextSizes();
    sky_->setGeometry(rect());
    if (review_) review_->setGeometry(rect());
    rings_->setGeometry(rect());
    if (launcher_ && options_.placeLauncher) options_.placeLauncher(launcher_, size);
    if (panel_) panel_->setGeometry(rect());

    // The column: at most 560 pt wide, centred, padded 36 pt at the sides, 14 pt on top and
    // 36 pt below.
    const int columnWidth = std::min(560, size.width());
    column_->setGeometry((size.width() - columnWidth) / 2, 0, columnWidth, size.height());
    const int inner = std::max(0, columnWidth - 72);
    int y = 14 + int(std::max(geometry_.moonBottom, 0.0)) + 22;
    if (moonLine_->isVisibleTo(column_)) {
        const int h = moonLine_->sizeHint().height();
        moonLine_->setGeometry(36, y, inner, h);
        moonHint_->setGeometry(moonLine_->geometry());
        y += h + 8;
    }
    const int statusWidth = std::min(460, inner);
    if (statusWidth != statusWidth_ || status_->font() != statusFont_) {
        statusWidth_ = statusWidth;
        statusFont_ = status_->font();
        refreshStatus();
    }
    const QFontMetrics metrics(status_->font());
    const int statusHeight =
        std::min(status_->heightForWidth(statusWidth), 2 * metrics.lineSpacing());
    status_->setGeometry(36 + (inner - statusWidth) / 2, y, statusWidth,
                         std::max(statusHeight, metrics.lineSpacing()));
    y += status_->height();
    if (statusControls_ && statusControls_->isVisibleTo(column_)) {
        y += 4 + 8;
        const QSize hint = statusControls_->sizeHint();
        statusControls_->setGeometry(36 + (inner - hint.width()) / 2, y, hint.width(),
                                     hint.height());
        y += hint.height();
    }
    y += 22;
    scroll_->setGeometry(36, y, inner, std::max(0, size.height() - 36 - y));

    // The moon's button on the moon as the launcher's state puts it; during the demonstration's
    // open phases, on the open moon.
    const bool openRect = model_.launcherOpen() || model_.moon().demonstrationOpen();
    // The launcher's own layout follows its content; it is placed again whenever Home syncs.
    const Rect moon =
        home::moonTargetRect({double(size.width()), double(size.height())}, insets, openRect);
    moon_->place(toQRect(moon));
    rings_->setMoon(QRectF(moon.origin.x, moon.origin.y, moon.size.width, moon.size.height));
    if (caption_) {
        // Under the open moon, also while it fades out with the launcher as the moon returns.
        const Rect open =
            home::moonTargetRect({double(size.width()), double(size.height())}, insets, true);
        caption_->refresh(std::min(360.0, std::max(200.0, open.size.width)),
                          home::textScale(geometry_.paneSize.width));
        caption_->move(
            std::max(20, int(open.origin.x + open.size.width / 2 - caption_->width() / 2)),
            int(open.origin.y + open.size.height + 18));
    }

    // Corners: inset 34 pt left and right, 42 pt at the top, 30 pt at the bottom.
    rulesCorner_->move(34, 42);
    reviewCorner_->move(34, size.height() - 30 - 44);
    gear_->move(size.width() - 34 - 44, size.height() - 30 - 44);

    // Back to front.
    sky_->lower();
    column_->raise();
    if (review_) review_->raise();
    moonHint_->raise();
    rings_->raise();
    moon_->raise();
    if (launcher_) launcher_->raise();
    caption_->raise();
    rulesCorner_->raise();
    reviewCorner_->raise();
    gear_->raise();
    if (panel_) panel_->raise();
}

void HomeView::drawMotion() {
    // Review may report its hologram while it is being made, before the layers above it exist.
    if (!gear_) return;
    // The column fades while the moon is open and gives way to Review.
    const double review = review_ ? model_.motion().reviewFraction() : 0;
    column_->setVisible(review < 1);
    const double column = model_.motion().restOpacity() * (1 - review);
    columnFade_->setEnabled(column < 1);
    columnFade_->setOpacity(column);
    if (review_) {
        review_->setVisible(review > 0);
        reviewFade_->setEnabled(review < 1);
        reviewFade_->setOpacity(review);
    }
    // The launcher and the caption under the open moon fade in and out with the moon's move.
    const double launcher = review_ && model_.review() ? 0 : model_.motion().launcherOpacity();
    if (launcher_) {
        launcher_->setVisible(launcher > 0);
        launcherFade_->setEnabled(launcher < 1);
        launcherFade_->setOpacity(launcher);
    }
    caption_->setVisible(launcher > 0);
    captionFade_->setEnabled(launcher < 1);
    captionFade_->setOpacity(launcher);
    // The moon line and its hover hint cross over.
    const double hint = moonHint_->isVisibleTo(column_) ? model_.motion().hintFraction() : 0;
    // Faded through their ink: an opacity effect inside the column's own fade is not drawn.
    auto ink = [this](QLabel* label, double opacity, int& last) {
        const int alpha = int(std::lround(255 * lineInk_.alphaF() * opacity));
        if (alpha == last) return;
        last = alpha;
        QColor c = lineInk_;
        c.setAlpha(alpha);
        label->setStyleSheet(inkSheet(c));
    };
    ink(moonLine_, 1 - hint, lineAlpha_);
    ink(moonHint_, hint, hintAlpha_);
    // The corners' first appearance.
    const double corners = model_.motion().cornersOpacity();
    for (CornerGlyph* corner : {rulesCorner_, reviewCorner_, gear_}) corner->setOpacity(corners);
    if (panel_) panel_->setTravel(model_.motion().rulesPanelTravel());
}

void HomeView::drawFrame() {
    if (!gear_) return;  // still being made
    drawMotion();
    pushSky();
}

void HomeView::settle() {
    homeSky_.settle();
    drawFrame();
}

void HomeView::pushSky() {
    const QSize size = this->size();
    const home::SkyNumbers sky = homeSky_.numbers();
    SkyInputs in;
    in.reading = sky.moon;
    in.pane = Rect(0, 0, size.width(), size.height());
    if (!model_.moon().restFaded() && !model_.review()) {
        const QRect c = column_->geometry();
        const QRect upper(c.x() + 36,
                          moonLine_->isVisibleTo(column_) ? moonLine_->y() : status_->y(),
                          c.width() - 72,
                          status_->geometry().bottom() -
                              (moonLine_->isVisibleTo(column_) ? moonLine_->y() : status_->y()));
        in.shelters.push_back(Rect(upper.x(), upper.y(), upper.width(), upper.height()));
        if (!banners_->rows().empty()) {
            const QRect b = scroll_->geometry().translated(c.topLeft());
            const int h = std::min(b.height(), banners_->sizeHint().height());
            in.shelters.push_back(Rect(b.x(), b.y() + 14, b.width(), std::max(0, h - 14)));
        }
    }
    // The lower corners sit where the clouds gather: their glyphs keep a clearing of their own,
    // so a lit cloud drifting under one never hides it.
    for (const CornerGlyph* corner : {reviewCorner_, gear_}) {
        if (!corner || !corner->isVisibleTo(this)) continue;
        const QRect g = corner->geometry();
        in.shelters.push_back(Rect(g.x(), g.y(), g.width(), g.height()));
    }
    in.paused = model_.skyPaused();
    in.open = sky.openness;
    in.cover = sky.cover;
    in.aureole = sky.glow;
    in.exposure = sky.exposure;
    in.haloGain = 1;
    in.moon = homeSky_.pressedMoon({double(size.width()), double(size.height())});
    in.scene.pullBack = sky.pullBack;
    in.scene.hologram = hologram_;
    if (in.scene.hologram) in.scene.hologram->pan = sky.pan;
    if (in == skyInputs_) return;
    skyInputs_ = in;
    sky_->setInputs(in);
}

}  // namespace lumivex::ui
