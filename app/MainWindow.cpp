#include "MainWindow.h"

#include <QApplication>
#include <QHideEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantAnimation>

#include "lumivex/present/AppSettings.h"
#include "lumivex/ui/look/AppLook.h"
#include "lumivex/ui/look/SkyHalo.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/IdleGlMemory.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::app {

namespace {

// Every child fills the stage: the sky at the bottom, the view over it.
class Stage final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) widget->setGeometry(rect());
        }
    }
};

// The picture of the view that is leaving, drawn over the one that comes in while it fades out.
// A picture, not the view itself under an opacity effect: an effect paints its widget into an
// image, which neither Home's GL sky nor the effects inside either view can join (Qt then
// paints one device with two painters and drops what they draw).
class LeavingPicture final : public QWidget {
  public:
    LeavingPicture(QPixmap picture, QWidget* parent)
        : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName("leavingView");
        setOpacity(1);
    }
    // Also kept as a property: whoever reads the window's widgets (the test build's hooks) learns
    // how much of the view that comes in it still hides.
    void setOpacity(double opacity) {
        opacity_ = opacity;
        setProperty(MainWindow::kLeavingOpacityProperty, opacity);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(rect(), picture_);
    }

  private:
    QPixmap picture_;
    double opacity_ = 1;
};

}  // namespace

MainWindow::MainWindow(ViewContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
    setWindowTitle("Lumivex");
    setObjectName("main");
    resize(kDefaultWidth, kDefaultHeight);
    stage_ = new Stage(this);
    stage_->setObjectName("stage");
    setCentralWidget(stage_);
    // Finishing onboarding turns the window to Home.
    auto* observation = new ui::Observation(this);
    observation->keep(context.defaults.onChange(
        std::string(AppSettings::didOnboard.key), [this, alive = QPointer<MainWindow>(this)] {
            context_.loop.post([this, alive] {
                if (alive && content_ && context_.shell.didOnboard() != showsHome_) {
                    showContent(context_.shell.didOnboard(), true);
                }
            });
        }));
    // A door rising over a page, or a hold putting a page's window away again, can hand the
    // keyboard to this window while the person is still typing into the page: those keys are
    // dropped here, not taken as Home's own.
    ui::observe(this, context.loop, context.shell.published().interventionPhase,
                [this](const InterventionPhase& phase) {
                    keysBehindTheDoor_.phaseChanged(phase, context_.loop.now());
                });
    qApp->installEventFilter(this);
}

void MainWindow::setVisible(bool visible) {
    // Built before the window maps, so its first frame already shows the view.
    if (visible && !content_) showContent(context_.shell.didOnboard(), false);
    QMainWindow::setVisible(visible);
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // Minimised, the window keeps its views; closed, Home goes (later: a control of its own may
    // have asked for the close) and the memory it held goes back to the system.
    if (event->spontaneous() || !showsHome_ || !content_) return;
    QWidget* gone = content_;
    content_ = nullptr;
    gone->hide();
    gone->deleteLater();
    ui::SkyHalo::forget();
    QPixmapCache::clear();
    // The native window goes too, and with it its backing store (Home's sky took its own GL
    // context with it): showing the window makes a new one, after Home is built.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() && !content_) destroy();
    });
    ui::releaseIdleMemoryLater(this);
}

ui::HeroSkyView* MainWindow::sky() const {
    return sky_.data();
}

void MainWindow::followAppearance(bool always) {
    if (!content_) return;
    // The view, or the widget just inside it that draws it, says its appearance.
    QWidget* holder = content_;
    if (!ui::hasOwnAppearance(holder)) {
        for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (ui::hasOwnAppearance(child)) holder = child;
        }
    }
    const Theme::Appearance appearance = ui::appearanceOf(holder);
    if (appearance == appearance_ && !always) return;
    appearance_ = appearance;
    menuBar()->setStyleSheet(ui::menuSheet(appearance));
    ui::applyToolTipLook(appearance);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
                keysBehindTheDoor_.swallows(context_.loop.now())) {
                event->accept();  // an accepted shortcut override triggers no menu shortcut
                return true;
            }
            break;
        default:
            break;
    }
    if (content_ && (watched == content_ || watched->parent() == content_) &&
        ui::isAppearanceChange(event))
        followAppearance();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::takeKeyboardFocus(QWidget* view) {
    // The view itself, not its first control: nothing shows a focus ring until Tab, and the
    // view's keys (Escape, its shortcuts) work at once.
    view->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showContent(bool home, bool animated) {
    showsHome_ = home;
    // One sky at a time: Onboarding draws on the window's, Home on its own, which follows the
    // moon and the Focus. The window's sky goes once Onboarding has gone.
    if (!home && !sky_) {
        ui::HeroSkyView::Options options;
        options.heroSkyEnabled = ui::HeroSkyView::heroSkyEnabled(context_.defaults);
        options.arriveAFrameLater = true;  // the window maps without waiting for the sky
        sky_ = new ui::HeroSkyView(options, stage_);
        sky_->setHourSource(skyHour(context_));
        sky_->setObjectName("windowSky");
        sky_->setGeometry(stage_->rect());
        sky_->lower();
        sky_->show();
    }
    QPointer<ui::HeroSkyView> sky = home ? sky_ : nullptr;
    if (home) sky_ = nullptr;
    QWidget* old = content_;
    QWidget* next =
        home ? makeHomeView(context_, stage_) : makeOnboardingView(context_, sky_, stage_);
    next->setProperty("lumivexSlot", home ? "home" : "onboarding");
    next->setGeometry(stage_->rect());
    content_ = next;
    next->installEventFilter(this);
    for (QWidget* child : next->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    followAppearance(true);
    // Home needs at least 760 × 600, Onboarding 760 × 620.
    setMinimumSize(760, home ? 600 : 620);
    if (!animated) {
        delete old;
        delete sky.data();
        next->show();
        takeKeyboardFocus(next);
        return;
    }
    // The window as it is now fades out over the view that comes in.
    auto* leaving = new LeavingPicture(stage_->grab(), stage_);
    leaving->setGeometry(stage_->rect());
    next->show();
    leaving->raise();
    leaving->show();
    // The keyboard goes with the hand-over: the control that had it leaves with the old view.
    takeKeyboardFocus(next);
    // Later: the leaving view may be the one whose button asked for the change.
    for (QWidget* gone : {old, static_cast<QWidget*>(sky.data())}) {
        if (!gone) continue;
        gone->hide();
        gone->deleteLater();
    }
    auto* fade = new QVariantAnimation(leaving);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, leaving,
            [leaving](const QVariant& value) { leaving->setOpacity(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, leaving, [leaving] { leaving->deleteLater(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace lumivex::app
