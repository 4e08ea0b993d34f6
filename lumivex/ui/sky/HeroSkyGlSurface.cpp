#include "lumivex/ui/sky/HeroSkyGlSurface.h"

#include <QLinearGradient>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
#include <QPainter>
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
        if (frameListener_) frameListener_();
        askForFrame();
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
    if (context_ && SkyGlRenderer::displayLost()) {
        // The driver cannot be asked to let go on a broken connection; the process is about to
        // end or start again anyway.
        (void)target_.release();
        (void)renderer_.release();
        (void)context_.release();
        (void)offscreen_.release();
    } else if (context_ && context_->makeCurrent(offscreen_.get())) {
        target_.reset();
        renderer_.reset();
        context_->doneCurrent();
    }
    target_.reset();
    renderer_.reset();
    context_.reset();
    offscreen_.reset();
    // The last sky gone: what the driver leaves behind goes back a little later.
    glSurfaceDestroyed();
}

void HeroSkyGlSurface::askForFrame() {
    frameDue_ = true;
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
    if (context_ || !isVisible()) {
        // Hidden meanwhile: the next paint asks again.
        contextAsked_ = context_ != nullptr;
        return;
    }
    if (SkyGlRenderer::driverLoading()) {
        // The driver is still loading elsewhere: the main thread goes on (the guard's ticks, the
        // door) and the sky asks again in a moment, showing its ground meanwhile.
        QTimer::singleShot(kDriverPollMs, this, [this] { makeContext(); });
        return;
    }
    offscreen_ = std::make_unique<QOffscreenSurface>();
    context_ = std::make_unique<QOpenGLContext>();
    if (SkyGlRenderer::makeContextCurrent(*offscreen_, *context_)) {
        renderer_ = SkyGlRenderer::create();
        context_->doneCurrent();
    }
    if (renderer_) {
        // The first frame builds the shader's code, a good while in software: it comes a turn
        // later, after what was already waiting for this context (the app's guard starts then).
        QTimer::singleShot(0, this, [this] {
            drawing_ = true;
            askForFrame();
        });
        return;
    }
    // No sky here after all: what was made goes, and the host is told.
    context_.reset();
    offscreen_.reset();
    if (failureListener_) {
        QTimer::singleShot(0, this, [this] {
            if (failureListener_) failureListener_();
        });
    }
}

bool HeroSkyGlSurface::drawImage(QSize pixels) {
    if (!context_->makeCurrent(offscreen_.get())) return false;
    if (!target_ || target_->size() != pixels) {
        target_.reset();
        target_ = std::make_unique<QOpenGLFramebufferObject>(pixels);
    }
    bool drawn = target_->isValid() && target_->bind();
    if (drawn) {
        renderer_->draw(lastFrame_, pixels);
        // Read straight into the kept image, whose 32-bit pixels are GL's BGRA words; the sky is
        // opaque.
        if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
        auto& gl = renderer_->gl();
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glReadPixels(0, 0, pixels.width(), pixels.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        image_.bits());
        target_->release();
        // GL's rows run from the bottom up.
        image_.mirror(false, true);
    }
    context_->doneCurrent();
    return drawn;
}

void HeroSkyGlSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const HeroSky::Look look = lookProvider_ ? lookProvider_() : HeroSky::nightLook;
    const Size bounds{double(width()), double(height())};
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0;
    const Size drawable =
        SkyGlRenderer::drawableSize(bounds, scale, renderer_ && renderer_->isSoftware());
    const QSize full(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
    const QSize pixels(int(drawable.width), int(drawable.height));
    // Reduce Motion set on a window reaches the sky as a repaint; take it up here.
    if (state_.reduceMotion() != reduceMotionOf(this)) {
        state_.setReduceMotion(reduceMotionOf(this));
        frameDue_ = true;
    }
    // A new frame is drawn only at the sky's own beat, on a request (a value changed while it
    // stands still) or at a new size. Any other paint, of a part or of the whole (a control over
    // the sky, the window exposed again), shows the last frame again: what the screen holds is
    // always a frame of the sky's clock, never one drawn at a moment of its own.
    const bool fresh = frameDue_ || image_.size() != pixels;
    if (fresh || !renderer_) {
        frameDue_ = false;
        lastFrame_ = state_.frame(bounds, drawable, look);
        syncCadence();  // a settle that ended this frame slows the sky down again
    }
    if (drawing_ && (!fresh || drawImage(pixels))) {
        if (pixels == full) {
            painter.drawImage(QRectF(rect()), image_);
            return;
        }
        // The soft sky drawn small is scaled up here, once a frame, and put at 1:1: a scaled
        // draw would wake the raster engine's threads on every paint.
        if (fresh || scaled_.size() != full) {
            if (scaled_.size() != full) scaled_ = QImage(full, QImage::Format_RGB32);
            scaler_.scale(image_, scaled_);
            scaled_.setDevicePixelRatio(scale);
        }
        painter.drawImage(QPointF(0, 0), scaled_);
        return;
    }
    paintSkyGround(painter, rect(), look, state_.exposure());
    if (contextAsked_) return;
    // The context comes a turn after this paint, which reaches the screen without waiting for
    // the GL driver.
    contextAsked_ = true;
    QTimer::singleShot(0, this, [this] { makeContext(); });
}

}  // namespace lumivex::ui
