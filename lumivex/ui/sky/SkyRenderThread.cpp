#include "lumivex/ui/sky/SkyRenderThread.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <cstdlib>
#include <utility>
#include <vector>

#include "lumivex/ui/sky/SkyGlRenderer.h"

namespace lumivex::ui {

struct SkyRenderThread::Gl {
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<SkyGlRenderer> renderer;
    std::unique_ptr<QOpenGLFramebufferObject> target;
};

SkyRenderThread::SkyRenderThread(QOffscreenSurface& surface, bool threaded, Listeners listeners)
    : surface_(surface), threaded_(threaded), listeners_(std::move(listeners)) {}

SkyRenderThread::~SkyRenderThread() {
    if (thread_.joinable()) {
        {
            const std::lock_guard hold(lock_);
            stopping_ = true;
            waiting_.reset();
        }
        wake_.notify_all();
        thread_.join();
    } else {
        dropGl();
    }
}

void SkyRenderThread::start() {
    if (started_ || thread_.joinable()) return;
    if (threaded_) {
        thread_ = std::thread([this] { run(); });
        return;
    }
    started_ = true;
    const bool ok = makeGl();
    if (listeners_.started) listeners_.started(ok, ok && gl_->renderer->isSoftware());
}

void SkyRenderThread::tell(const std::function<void()>& call) {
    const std::lock_guard hold(listenersLock_);
    call();
}

void SkyRenderThread::detach() {
    {
        const std::lock_guard hold(listenersLock_);
        listeners_ = {};
    }
    {
        const std::lock_guard hold(lock_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
}

namespace {
struct Retired {
    std::unique_ptr<SkyRenderThread> thread;
    std::unique_ptr<QOffscreenSurface> surface;
    bool displayLost = false;
};

// Never destroyed with the process's statics: the GL and Qt objects it may still hold go only
// while the application lives (joinRetired).
std::vector<Retired>& retiredThreads() {
    static auto* retired = new std::vector<Retired>;
    return *retired;
}

void letGo(Retired& retired) {
    retired.thread.reset();
    // A surface on a broken connection is left to the process, as its context was, and so is
    // one whose application is already gone.
    if (retired.displayLost || !QCoreApplication::instance()) (void)retired.surface.release();
    retired.surface.reset();
}
}  // namespace

void SkyRenderThread::retire(std::unique_ptr<SkyRenderThread> thread,
                             std::unique_ptr<QOffscreenSurface> surface) {
    auto& retired = retiredThreads();
    // Those that have stopped since the last time are joined now, which waits for nothing.
    std::erase_if(retired, [](Retired& r) {
        bool done = false;
        {
            const std::lock_guard hold(r.thread->lock_);
            done = r.thread->done_;
        }
        if (done) letGo(r);
        return done;
    });
    if (!thread) return;
    thread->detach();
    Retired entry{std::move(thread), std::move(surface), false};
    entry.displayLost = entry.thread->displayLost_;
    if (!entry.thread->threaded_) {
        letGo(entry);
        return;
    }
    static bool registered = false;
    if (!std::exchange(registered, true)) {
        // Whichever comes first: the application's end, or the process's when the application
        // is never destroyed (a thread still building its program when the process ends would
        // take the driver down under it).
        qAddPostRoutine([] { joinRetired(); });
        std::atexit([] { joinRetired(); });
    }
    retired.push_back(std::move(entry));
}

void SkyRenderThread::joinRetired() {
    auto& retired = retiredThreads();
    for (Retired& r : retired) letGo(r);
    retired.clear();
}

void SkyRenderThread::run() {
    const bool ok = makeGl();
    {
        const std::lock_guard hold(lock_);
        started_ = true;
    }
    wake_.notify_all();
    const bool software = ok && gl_->renderer->isSoftware();
    tell([&] {
        if (listeners_.started) listeners_.started(ok, software);
    });
    SkyFrameImage work;
    for (;;) {
        SkyFrameJob job;
        {
            std::unique_lock hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || waiting_.has_value(); });
            if (stopping_) break;
            job = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
            if (work.drawn.isNull() && !spare_.drawn.isNull()) work = std::move(spare_);
        }
        const bool drawn = ok && draw(job, work);
        {
            const std::lock_guard hold(lock_);
            busy_ = false;
            if (drawn) {
                // An earlier frame not yet taken is simply passed over.
                if (finished_) spare_ = std::move(*finished_);
                finished_ = std::move(work);
                work = SkyFrameImage{};
            }
        }
        wake_.notify_all();
        if (drawn) {
            tell([&] {
                if (listeners_.finished) listeners_.finished();
            });
        }
    }
    dropGl();
    const std::lock_guard hold(lock_);
    done_ = true;
}

bool SkyRenderThread::makeGl() {
    gl_ = std::make_unique<Gl>();
    gl_->context = std::make_unique<QOpenGLContext>();
    if (SkyGlRenderer::makeCurrentOn(surface_, *gl_->context)) {
        gl_->renderer = SkyGlRenderer::create();
        gl_->context->doneCurrent();
    }
    if (gl_->renderer) return true;
    gl_.reset();
    return false;
}

void SkyRenderThread::dropGl() {
    if (!gl_) return;
    if (displayLost_) {
        // The driver cannot be asked to let go on a broken connection; the process is about to
        // end or start again anyway.
        (void)gl_->target.release();
        (void)gl_->renderer.release();
        (void)gl_->context.release();
    } else if (gl_->context->makeCurrent(&surface_)) {
        gl_->target.reset();
        gl_->renderer.reset();
        gl_->context->doneCurrent();
    }
    gl_.reset();
}

bool SkyRenderThread::draw(const SkyFrameJob& job, SkyFrameImage& into) {
    if (!gl_ || job.pixels.isEmpty() || !gl_->context->makeCurrent(&surface_)) return false;
    auto& target = gl_->target;
    if (!target || target->size() != job.pixels) {
        target.reset();
        target = std::make_unique<QOpenGLFramebufferObject>(job.pixels);
    }
    const bool drawn = target->isValid() && target->bind();
    if (drawn) {
        auto& gl = gl_->renderer->gl();
        if (job.transparent) {
            gl.glClearColor(0, 0, 0, 0);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl_->renderer->draw(job.buffers, job.pixels);
        // Read straight into the kept image, whose 32-bit pixels are GL's BGRA words; the sky is
        // opaque, a still image premultiplied.
        QImage& image = into.drawn;
        const QImage::Format format =
            job.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        if (image.size() != job.pixels || image.format() != format)
            image = QImage(job.pixels, format);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glReadPixels(0, 0, job.pixels.width(), job.pixels.height(), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
        target->release();
        // GL's rows run from the bottom up.
        image.mirror(false, true);
    }
    gl_->context->doneCurrent();
    if (!drawn) return false;
    if (job.pixels == job.full) {
        into.drawn.setDevicePixelRatio(job.scale);
        into.scaled = QImage();
    } else {
        // The soft sky drawn small is scaled up here, once a frame, so the widget puts it at
        // 1:1: a scaled draw would wake the raster engine's threads on every paint.
        into.drawn.setDevicePixelRatio(1);
        if (into.scaled.size() != job.full || into.scaled.format() != QImage::Format_RGB32)
            into.scaled = QImage(job.full, QImage::Format_RGB32);
        scaler_.scale(into.drawn, into.scaled);
        into.scaled.setDevicePixelRatio(job.scale);
    }
    into.full = job.full;
    into.serial = job.serial;
    return true;
}

void SkyRenderThread::request(SkyFrameJob job) {
    if (!threaded_) {
        if (!started_ || !gl_) return;
        SkyFrameImage work = std::move(spare_);
        spare_ = SkyFrameImage{};
        if (!draw(job, work)) return;
        finished_ = std::move(work);
        if (listeners_.finished) listeners_.finished();
        return;
    }
    {
        const std::lock_guard hold(lock_);
        waiting_ = std::move(job);
    }
    wake_.notify_all();
}

std::optional<SkyFrameImage> SkyRenderThread::take() {
    const std::lock_guard hold(lock_);
    return std::exchange(finished_, std::nullopt);
}

void SkyRenderThread::giveBack(SkyFrameImage image) {
    const std::lock_guard hold(lock_);
    if (spare_.drawn.isNull()) spare_ = std::move(image);
}

void SkyRenderThread::waitUntilDrawn() {
    if (!threaded_) return;
    std::unique_lock hold(lock_);
    wake_.wait(hold, [this] { return stopping_ || (started_ && !busy_ && !waiting_); });
}

}  // namespace lumivex::ui
