#include "lumivex/ui/sky/MoonStillImage.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <algorithm>
#include <utility>

#include "lumivex/theme/HeroSkyUniforms.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"
#include "lumivex/ui/sky/SkyRenderThread.h"

namespace lumivex::ui {

namespace {
// The last image drawn, with what it shows. Read and written on the GUI thread only.
struct Kept {
    MoonStillKey key;
    QImage image;
};

std::optional<Kept>& kept() {
    static std::optional<Kept> last;
    return last;
}
}  // namespace

MoonStillImage::MoonStillImage(const MoonStillKey& key, std::function<void(const QImage&)> arrived)
    : key_(key), arrived_(std::move(arrived)) {
    if (const auto& last = kept(); last && last->key == key) {
        image_ = last->image;
        return;
    }
    // Where GL cannot draw the sky, or its driver is still loading (the first moments of the
    // process), the view keeps its vector moon.
    if (!SkyGlRenderer::mayBeAvailable() || SkyGlRenderer::driverLoading()) return;
    surface_ = std::make_unique<QOffscreenSurface>();
    if (!SkyGlRenderer::prepareSurface(*surface_)) {
        surface_.reset();
        return;
    }
    receiver_ = std::make_unique<QObject>();
    QPointer<QObject> receiver(receiver_.get());
    auto onThisThread = [receiver](std::function<void()> call) {
        if (!receiver) return;
        QMetaObject::invokeMethod(receiver.data(), std::move(call), Qt::QueuedConnection);
    };
    SkyRenderThread::Listeners listeners{
        .started = [this, onThisThread](bool ok,
                                        bool) { onThisThread([this, ok] { started(ok); }); },
        .finished = [this, onThisThread] { onThisThread([this] { finished(); }); },
    };
    thread_ = std::make_unique<SkyRenderThread>(*surface_, QOpenGLContext::supportsThreadedOpenGL(),
                                                std::move(listeners));
    thread_->start();
}

MoonStillImage::~MoonStillImage() {
    // The thread is let go without a wait, its listeners dropped first; answers already queued
    // go with the receiver.
    letGo();
    receiver_.reset();
}

void MoonStillImage::started(bool ok) {
    if (!thread_) return;
    if (!ok) {
        letGo();
        return;
    }
    const HeroSky::Look& look = key_.look;
    const int side = HeroSky::moonGlyphSide(key_.diameter, key_.scale);
    SkyFrameJob job;
    job.buffers.uniforms = HeroSky::moonGlyphUniforms(key_.moon, look, key_.diameter, key_.scale);
    job.buffers.objects.barCount = 1;  // one zero bar
    job.buffers.palette = look.palette;
    job.pixels = QSize(side, side);
    job.full = job.pixels;
    job.scale = double(side) / std::max(key_.diameter, 1e-9);
    job.serial = 1;
    job.transparent = true;
    thread_->request(std::move(job));
}

void MoonStillImage::finished() {
    if (!thread_) return;
    auto frame = thread_->take();
    if (!frame || frame->drawn.isNull()) return;
    // A copy of its own: the thread's image memory goes with the thread.
    QImage image = frame->drawn.copy();
    image.setDevicePixelRatio(frame->drawn.devicePixelRatio());
    letGo();
    image_ = image;
    kept() = Kept{key_, image};
    if (arrived_) arrived_(image);
}

void MoonStillImage::letGo() {
    if (thread_) SkyRenderThread::retire(std::move(thread_), std::move(surface_));
    thread_.reset();
    surface_.reset();
}

void MoonStillImage::forgetKept() {
    kept().reset();
}

}  // namespace lumivex::ui
