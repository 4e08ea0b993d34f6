#include "MainWindow.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>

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
        std::string(AppShell::Keys::didOnboard), [this, alive = QPointer<MainWindow>(this)] {
            context_.loop.post([this, alive] {
                if (alive && content_ && context_.shell.didOnboard() != showsHome_) {
                    showContent(context_.shell.didOnboard(), true);
                }
            });
        }));
}

void MainWindow::setVisible(bool visible) {
    // Built before the window maps, so its first frame already shows the view.
    if (visible && !content_) showContent(context_.shell.didOnboard(), false);
    QMainWindow::setVisible(visible);
}

ui::HeroSkyView* MainWindow::sky() const {
    return sky_.data();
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
    // Home needs at least 760 × 600, Onboarding 760 × 620.
    setMinimumSize(760, home ? 600 : 620);
    if (!animated) {
        delete old;
        delete sky.data();
        next->show();
        return;
    }
    auto* fadeIn = new QGraphicsOpacityEffect(next);
    fadeIn->setOpacity(0);
    next->setGraphicsEffect(fadeIn);
    next->show();
    auto* in = new QPropertyAnimation(fadeIn, "opacity", next);
    in->setDuration(300);
    in->setEasingCurve(QEasingCurve::InOutQuad);
    in->setEndValue(1.0);
    connect(in, &QPropertyAnimation::finished, next, [next] { next->setGraphicsEffect(nullptr); });
    in->start(QAbstractAnimation::DeleteWhenStopped);
    if (old) {
        auto* fadeOut = new QGraphicsOpacityEffect(old);
        old->setGraphicsEffect(fadeOut);
        auto* out = new QPropertyAnimation(fadeOut, "opacity", old);
        out->setDuration(300);
        out->setEasingCurve(QEasingCurve::InOutQuad);
        out->setEndValue(0.0);
        connect(out, &QPropertyAnimation::finished, old, [old, sky] {
            old->deleteLater();
            if (sky) sky->deleteLater();
        });
        out->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (sky) {
        sky->deleteLater();
    }
}

}  // namespace lumivex::app
