#include "lumivex/ui/sky/HeroSkyGlSurface.h"

#include <QLinearGradient>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/IdleGlMemory.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::ui {

namespace {
constexpr int kDriverPollMs = 50;
}

double localHour() {
    const QTime now = QTime::currentTime();
    return now.hour() + now.minute() / 60.0;
}

void paintSkyGround(QPainter& painter, const QRect& rect, const HeroSky::Look& look,
                    float exposure) {
    const double gain = std::clamp(double(exposure), 0.0, 1.0);
    auto colour = [gain](std::uint32_t hex) {
        const QColor c = QColor::fromRgb(QRgb(hex));
        return QColor::fromRgbF(float(c.redF() * gain), float(c.greenF() * gain),
                                float(c.blueF() * gain));
    };
    QLinearGradient ground(0, rect.top(), 0, rect.bottom() + 1);
    ground.setColorAt(0, colour(look.zenithHex));
    ground.setColorAt(1, colour(look.horizonHex));
    painter.fillRect(rect, ground);
}

HeroSkyGlSurface::HeroSkyGlSurface(LookProvider lookProvider, const Clock& media, QWidget* parent)
    : QWidget(parent), lookProvider_(std::move(lookProvider)), state_(media) {
    setUp();
}

HeroSkyGlSurface::HeroSkyGlSurface(LookProvider lookProvider, SkyState state, QWidget* parent)
    : QWidget(parent), lookProvider_(std::move(lookProvider)), state_(std::move(state)) {
    setUp();
}

void HeroSkyGlSurface::setUp() {
    glSurfaceCreated();
    // Every pixel is painted, opaque: nothing under the sky needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (drawing_ && shown_) {
            beatDue_ = true;
        } else if (frameListener_) {
            frameListener_();
        }
        askForFrame(true);
    });
    syncCadence();
}

void HeroSkyGlSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    frameDue_ = true;
    syncCadence();
}

void HeroSkyGlSurface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    syncCadence();
}

void HeroSkyGlSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameDue_ = true;
}

HeroSkyGlSurface::~HeroSkyGlSurface() {
    if (renderThread_) {
        if (SkyGlRenderer::displayLost()) renderThread_->setDisplayLost();
        // No frame is announced after this, and one whose announcement is still queued goes with
        // this widget. The thread lets its context go on its own, after the frame it may be
        // drawing: this thread (the guard's ticks, the door) does not wait for that.
        SkyRenderThread::retire(std::move(renderThread_), std::move(offscreen_));
    }
    offscreen_.reset();
    // The last sky gone: what the driver leaves behind goes back a little later.
    glSurfaceDestroyed();
}

bool HeroSkyGlSurface::drawsOnItsOwnThread() const {
    return renderThread_ && renderThread_->threaded();
}

void HeroSkyGlSurface::askForFrame(bool beat) {
    frameDue_ = true;
    if (drawing_ && shown_) {
        // Straight to the render thread: the screen is touched once, when the frame is back.
        submitFrame(beat);
        return;
    }
    update();
}

void HeroSkyGlSurface::react(bool redraw) {
    if (redraw) askForFrame();
    syncCadence();
}

void HeroSkyGlSurface::push(const SkyInputs& in, bool reduceMotion) {
    react(state_.setReduceMotion(reduceMotion));
    react(state_.setHostPaused(in.paused));
    react(state_.setMoon(in.reading));
    react(state_.setPane(in.pane));
    react(state_.setOpen(in.open));
    react(state_.setMoonFrame(in.moon));
    react(state_.setCover(in.cover));
    react(state_.setAureole(in.aureole));
    react(state_.setExposure(in.exposure));
    react(state_.setHaloGain(in.haloGain));
    react(state_.setScene(in.scene));
    const Size bounds{double(width()), double(height())};
    react(state_.setShelters(HeroSky::packShelters(in.shelters, bounds, 8)));
}

void HeroSkyGlSurface::syncCadence() {
    const SkyCadence cadence = state_.cadence();
    if (cadence.still || !shown_) {
        timer_.stop();
        return;
    }
    const int interval = int(std::lround(1000.0 / cadence.framesPerSecond));
    if (!timer_.isActive() || timer_.interval() != interval) timer_.start(interval);
}

void HeroSkyGlSurface::makeContext() {
    if (renderThread_ || !isVisible()) {
        // Hidden meanwhile: the next paint asks again.
        contextAsked_ = renderThread_ != nullptr;
        return;
    }
    if (SkyGlRenderer::driverLoading()) {
        // The driver is still loading elsewhere: the main thread goes on (the guard's ticks, the
        // door) and the sky asks again in a moment, showing its ground meanwhile.
        QTimer::singleShot(kDriverPollMs, this, [this] { makeContext(); });
        return;
    }
    // The surface is made here, on the window's thread; the context, the program and every
    // frame on the render thread. The program's first frame, which a software renderer compiles
    // for seconds on a busy machine, holds nothing here. Where a context cannot live on another
    // thread, it is made and draws here, as one.
    offscreen_ = std::make_unique<QOffscreenSurface>();
    const bool prepared = SkyGlRenderer::prepareSurface(*offscreen_);
    QPointer<HeroSkyGlSurface> self(this);
    SkyRenderThread::Listeners listeners{
        .started =
            [self](bool ok, bool software) {
                if (!self) return;
                QMetaObject::invokeMethod(
                    self.data(), [self, ok, software] { self->started(ok, software); },
                    Qt::QueuedConnection);
            },
        .finished =
            [self] {
                if (!self) return;
                QMetaObject::invokeMethod(
                    self.data(), [self] { self->frameFinished(); }, Qt::QueuedConnection);
            },
    };
    renderThread_ = std::make_unique<SkyRenderThread>(
        *offscreen_, prepared && QOpenGLContext::supportsThreadedOpenGL(), std::move(listeners));
    if (!prepared) {
        QMetaObject::invokeMethod(
            this, [this] { started(false, false); }, Qt::QueuedConnection);
        return;
    }
    renderThread_->start();
}

void HeroSkyGlSurface::started(bool ok, bool software) {
    if (!renderThread_ || drawing_) return;
    if (ok) {
        drawing_ = true;
        software_ = software;
        askForFrame();
        return;
    }
    // No sky here after all: what was made goes, and the host is told.
    renderThread_.reset();
    offscreen_.reset();
    if (failureListener_) failureListener_();
}

QSize HeroSkyGlSurface::fullPixels() const {
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0;
    return QSize(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
}

void HeroSkyGlSurface::submitFrame(bool beat) {
    frameDue_ = false;
    const HeroSky::Look look = lookProvider_ ? lookProvider_() : HeroSky::nightLook;
    const Size bounds{double(width()), double(height())};
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0;
    const Size drawable = SkyGlRenderer::drawableSize(bounds, scale, software_);
    // Reduce Motion set on a window reaches the sky as a repaint or with its values; take it up
    // here.
    if (state_.reduceMotion() != reduceMotionOf(this)) state_.setReduceMotion(reduceMotionOf(this));
    // A frame of a settle (a new layout or scene on its way), the one that ends it included,
    // is awaited like a frame asked outside the beat: the settle's time can run out before its
    // frames are back (a program the new scene needs is still being built), and until the
    // last of them is on the screen the screen shows the sky as it was.
    const bool settling = state_.cadence().framesPerSecond == SkyState::kSettlingFps;
    lastFrame_ = state_.frame(bounds, drawable, look);
    syncCadence();  // a settle that ended this frame slows the sky down again
    SkyFrameJob job;
    job.pixels = QSize(int(drawable.width), int(drawable.height));
    job.full = fullPixels();
    if (job.pixels.isEmpty() || job.full.isEmpty()) return;
    job.buffers = lastFrame_;
    job.scale = scale;
    job.serial = ++askedSerial_;
    if (!beat || settling) awaitedSerial_ = job.serial;
    askedFull_ = job.full;
    renderThread_->request(std::move(job));
}

void HeroSkyGlSurface::frameFinished() {
    if (!renderThread_) return;
    auto finished = renderThread_->take();
    if (!finished || finished->serial <= shownSerial_) return;
    renderThread_->giveBack(std::exchange(frame_, std::move(*finished)));
    shownSerial_ = frame_.serial;
    if (std::exchange(beatDue_, false) && frameListener_) frameListener_();
    update();
}

bool HeroSkyGlSurface::drawNow() {
    if (!drawing_ || !renderThread_) return false;
    submitFrame();
    renderThread_->waitUntilDrawn();
    frameFinished();
    return shownSerial_ == askedSerial_;
}

void HeroSkyGlSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Reduce Motion set on a window reaches the sky as a repaint; take it up here.
    if (state_.reduceMotion() != reduceMotionOf(this)) {
        state_.setReduceMotion(reduceMotionOf(this));
        frameDue_ = true;
    }
    if (drawing_) {
        // A new frame is drawn only at the sky's own beat, on a request (a value changed while
        // it stands still) or at a new size. Any other paint, of a part or of the whole (a
        // control over the sky, the window exposed again), shows the last frame again: what the
        // screen holds is always a frame of the sky's clock, never one drawn at a moment of its
        // own. The new frame shows once it is back from the render thread.
        if (frameDue_ || askedFull_ != fullPixels()) submitFrame();
        const QImage& shown = frame_.shown();
        if (!shown.isNull()) {
            if (frame_.full == fullPixels()) {
                painter.drawImage(QPointF(0, 0), shown);
            } else {
                // Resized meanwhile: the last frame stretched over the new size until the frame
                // of that size is back, rather than the bare ground.
                painter.drawImage(QRectF(rect()), shown);
            }
            return;
        }
    } else {
        const HeroSky::Look look = lookProvider_ ? lookProvider_() : HeroSky::nightLook;
        const Size bounds{double(width()), double(height())};
        const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0;
        frameDue_ = false;
        lastFrame_ = state_.frame(bounds, SkyGlRenderer::drawableSize(bounds, scale, false), look);
        syncCadence();
    }
    const HeroSky::Look look = lookProvider_ ? lookProvider_() : HeroSky::nightLook;
    paintSkyGround(painter, rect(), look, state_.exposure());
    if (contextAsked_) return;
    // The context comes a turn after this paint, which reaches the screen without waiting for
    // the GL driver.
    contextAsked_ = true;
    QTimer::singleShot(0, this, [this] { makeContext(); });
}

}  // namespace lumivex::ui
