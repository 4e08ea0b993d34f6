#include "lumivex/ui/sky/HeroSkyGlSurface.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QTime>
#include <cmath>

#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/platform/IdleGlMemory.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::ui {

double localHour() {
    const QTime now = QTime::currentTime();
    return now.hour() + now.minute() / 60.0;
}

HeroSkyGlSurface::HeroSkyGlSurface(LookProvider lookProvider, const Clock& media, QWidget* parent)
    : QOpenGLWidget(parent), lookProvider_(std::move(lookProvider)), state_(media) {
    setUp();
}

HeroSkyGlSurface::HeroSkyGlSurface(LookProvider lookProvider, SkyState state, QWidget* parent)
    : QOpenGLWidget(parent), lookProvider_(std::move(lookProvider)), state_(std::move(state)) {
    setUp();
}

void HeroSkyGlSurface::setUp() {
    glSurfaceCreated();
    setFormat(SkyGlRenderer::surfaceFormat());
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (frameListener_) frameListener_();
        update();
    });
    syncCadence();
}

void HeroSkyGlSurface::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    shown_ = true;
    syncCadence();
}

void HeroSkyGlSurface::hideEvent(QHideEvent* event) {
    QOpenGLWidget::hideEvent(event);
    shown_ = false;
    syncCadence();
}

HeroSkyGlSurface::~HeroSkyGlSurface() {
    makeCurrent();
    capped_.reset();
    renderer_.reset();
    doneCurrent();
    // The last sky gone: what the driver leaves behind goes back a little later.
    glSurfaceDestroyed();
}

void HeroSkyGlSurface::react(bool redraw) {
    if (redraw) update();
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

void HeroSkyGlSurface::initializeGL() {
    renderer_ = SkyGlRenderer::create();
    if (!renderer_ && failureListener_) {
        QTimer::singleShot(0, this, [this] {
            if (failureListener_) failureListener_();
        });
    }
}

void HeroSkyGlSurface::paintGL() {
    // Reduce Motion set on a window reaches the sky as a repaint; take it up here.
    state_.setReduceMotion(reduceMotionOf(this));
    const Size bounds{double(width()), double(height())};
    const double scale = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0;
    const Size drawable =
        SkyGlRenderer::drawableSize(bounds, scale, renderer_ && renderer_->isSoftware());
    const QSize full(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
    const QSize pixels(int(drawable.width), int(drawable.height));
    lastFrame_ =
        state_.frame(bounds, drawable, lookProvider_ ? lookProvider_() : HeroSky::nightLook);
    syncCadence();  // a settle that ended this frame slows the sky down again
    if (!renderer_) return;
    auto* gl = QOpenGLContext::currentContext()->extraFunctions();
    if (pixels == full) {
        renderer_->draw(lastFrame_, pixels);
        return;
    }
    if (!capped_ || capped_->size() != pixels) {
        capped_ = std::make_unique<QOpenGLFramebufferObject>(pixels);
    }
    capped_->bind();
    renderer_->draw(lastFrame_, pixels);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, capped_->handle());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    gl->glBlitFramebuffer(0, 0, pixels.width(), pixels.height(), 0, 0, full.width(), full.height(),
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

}  // namespace lumivex::ui
