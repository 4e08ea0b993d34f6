#include "lumivex/ui/sky/HeroSkyView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QShowEvent>

#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/HeroSkyFallback.h"
#include "lumivex/ui/sky/HeroSkyGlSurface.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::ui {

namespace {

// The sky is decoration: assistive technology skips it and everything drawn inside it.
class HiddenSky final : public QAccessibleWidget {
  public:
    explicit HiddenSky(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* hiddenSkyFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("lumivex::ui::HeroSkyView") && object && object->isWidgetType())
        return new HiddenSky(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

HeroSkyView::HeroSkyView(QWidget* parent) : HeroSkyView(Options{}, parent) {}

HeroSkyView::HeroSkyView(Options options, QWidget* parent) : QWidget(parent), options_(options) {
    static const bool factoryInstalled = (QAccessible::installFactory(hiddenSkyFactory), true);
    (void)factoryInstalled;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    fallbackFrames_.setTimerType(Qt::CoarseTimer);
    connect(&fallbackFrames_, &QTimer::timeout, this, [this] {
        // What moves over the sky and the sky's own drift are asked for in the same turn, so
        // they are drawn in one pass.
        if (frameListener_) frameListener_();
        if (fallback_) fallback_->beat();
    });
    // No context is made here: the surface makes its own after its first paint, and where that
    // fails the fallback takes over then.
    glWanted_ = options.heroSkyEnabled && options.allowGl && SkyGlRenderer::mayBeAvailable();
    waitingForFirstPaint_ = glWanted_ && options.arriveAFrameLater;
    if (glWanted_) {
        makeSurface(false);
    } else {
        useFallback();
    }
    pushAll();
}

void HeroSkyView::makeSurface(bool showNow) {
    if (gl_ || !glWanted_) return;
    auto look = [this] {
        return HeroSky::skyLook(hour_ ? hour_() : localHour(), inputs_.scene.pullBack);
    };
    if (kept_) {
        gl_ = new HeroSkyGlSurface(look, std::move(*kept_), this);
        kept_.reset();
    } else {
        const Clock& media = options_.media ? *options_.media : SystemClock::shared();
        gl_ = new HeroSkyGlSurface(look, media, this);
    }
    gl_->setFrameListener([this] {
        if (frameListener_) frameListener_();
    });
    // A context that cannot build the program after all: the fallback takes over.
    gl_->setFailureListener([this] { useFallback(); });
    gl_->setGeometry(rect());
    gl_->lower();
    if (waitingForFirstPaint_) {
        gl_->hide();
    } else if (showNow) {
        gl_->show();
    }
}

void HeroSkyView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (glWanted_ && !fallback_ && !(gl_ && gl_->isVisible())) {
        // Until the GL sky arrives, its colours from zenith to horizon stand in for it, so what
        // stands over the sky is read on the ground it was made for.
        const auto look = HeroSky::skyLook(hour_ ? hour_() : localHour(), inputs_.scene.pullBack);
        QPainter painter(this);
        paintSkyGround(painter, rect(), look, inputs_.exposure);
    }
    if (!waitingForFirstPaint_) return;
    // This pass paints what stands over the sky; the sky comes with the next one.
    waitingForFirstPaint_ = false;
    QTimer::singleShot(0, this, [this] {
        if (gl_ && shown_) gl_->show();
    });
}

void HeroSkyView::releaseSurface() {
    if (!gl_) return;
    kept_.emplace(gl_->state());
    gl_->setFrameListener(nullptr);
    gl_->hide();
    gl_->deleteLater();
    gl_ = nullptr;
}

void HeroSkyView::useFallback() {
    releaseSurface();
    kept_.reset();
    glWanted_ = false;
    if (!fallback_) {
        fallback_ = new HeroSkyFallback(this);
        fallback_->setHourSource(hour_);
        fallback_->setGeometry(rect());
        fallback_->push(inputs_);
        if (shown_) fallback_->show();
    }
    syncFallbackFrames();
}

void HeroSkyView::setFrameListener(std::function<void()> listener) {
    frameListener_ = std::move(listener);
    syncFallbackFrames();
}

HeroSkyGlSurface* HeroSkyView::glSurface() const {
    return gl_.data();
}

bool HeroSkyView::framesRunning() const {
    if (gl_) return gl_->isTimerRunning();
    return fallbackFrames_.isActive();
}

int HeroSkyView::frameInterval() const {
    if (gl_) return gl_->timerInterval();
    return fallbackFrames_.interval();
}

void HeroSkyView::syncFallbackFrames() {
    const bool run = fallback_ && shown_ && !inputs_.paused && !reduceMotionOf(this);
    if (run && !fallbackFrames_.isActive()) fallbackFrames_.start(1000 / SkyState::kRunningFps);
    if (!run) fallbackFrames_.stop();
}

void HeroSkyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    // Shown again, after a close or a minimise alike: a new surface builds its program anew, and
    // again what stands over it paints first.
    if (!gl_ && glWanted_ && options_.arriveAFrameLater) waitingForFirstPaint_ = true;
    makeSurface(true);
    pushAll();
    syncFallbackFrames();
}

void HeroSkyView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    // Closed, hidden or minimised: the GL surface goes with everything it holds. A minimised
    // window draws nothing, and the driver's memory it held goes back a little later.
    releaseSurface();
    syncFallbackFrames();
}

bool HeroSkyView::heroSkyEnabled(const UserDefaults& defaults) {
    return AppSettings::heroSky.read(defaults);
}

void HeroSkyView::setInputs(const SkyInputs& inputs) {
    inputs_ = inputs;
    pushAll();
}

void HeroSkyView::setHourSource(HourSource hour) {
    hour_ = std::move(hour);
    if (fallback_) fallback_->setHourSource(hour_);
    if (gl_) gl_->redraw();
}

void HeroSkyView::pushAll() {
    syncFallbackFrames();
    if (gl_) {
        gl_->setGeometry(rect());
        gl_->push(inputs_, reduceMotionOf(this));
    }
    if (fallback_) {
        fallback_->setGeometry(rect());
        fallback_->push(inputs_);
    }
}

void HeroSkyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    pushAll();
}

void HeroSkyView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::ParentChange)
        pushAll();
    QWidget::changeEvent(event);
}

}  // namespace lumivex::ui
