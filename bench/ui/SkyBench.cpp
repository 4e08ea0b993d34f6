// One frame of the sky at the size of the main window, of a laptop screen and of its doubled
// backing store.
//     xvfb-run -a -s "-screen 0 1920x1080x24" env LP_NUM_THREADS=0 bench_ui
// (LP_NUM_THREADS=0: one render thread, as the app asks of Mesa's software renderer.) CPU time
// is the whole process's; at 10 frames a second the sky costs ten times one frame's CPU time
// per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <memory>

#include "lumivex/ui/look/ThemeQt.h"
#include "lumivex/ui/sky/HeroSkyFallback.h"
#include "lumivex/ui/sky/SkyGlRenderer.h"
#include "lumivex/ui/sky/SkyState.h"
#include "lumivex/ui/sky/SoftScaler.h"

using namespace lumivex;
using namespace lumivex::ui;

namespace {

// Makes a context in the sky's format current on `surface`; tells the benchmark why not.
bool makeCurrent(QOffscreenSurface& surface, QOpenGLContext& context, benchmark::State& state) {
    surface.setFormat(SkyGlRenderer::surfaceFormat());
    surface.create();
    context.setFormat(SkyGlRenderer::surfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no GL context: run under xvfb-run");
        return false;
    }
    return true;
}

void frameGl(benchmark::State& state) {
    const Size points{double(state.range(0)), double(state.range(1))};
    QOffscreenSurface surface;
    QOpenGLContext context;
    if (!makeCurrent(surface, context, state)) return;
    {
        auto renderer = SkyGlRenderer::create();
        if (!renderer) {
            state.SkipWithError("GL cannot draw the sky here");
            return;
        }
        // range 2: 0 draws as the sky view does on this renderer; 1 in parts at the full (capped)
        // size; 2 in parts at the view's size (in software: without the soft layer drawn small);
        // 3 the whole program at the view's size.
        const auto how = state.range(2);
        const Size drawable =
            SkyGlRenderer::drawableSize(points, 1.0, renderer->isSoftware() && how != 1);
        const QSize pixels(int(drawable.width), int(drawable.height));
        QOpenGLFramebufferObject target(pixels);
        target.bind();
        VirtualClock media;
        SkyState sky(media);
        sky.setMoon(HeroSkyMoonState{0.6, true, false});
        const HeroSky::Look look = HeroSky::look(double(state.range(3)));
        // The programs are built at their first use: that frame is not timed.
        renderer->draw(sky.frame(points, drawable, look), pixels);
        renderer->drawInParts(sky.frame(points, drawable, look), pixels);
        renderer->gl().glFinish();
        for (auto _ : state) {
            media.advance(0.1);
            const SkyBuffers buffers = sky.frame(points, drawable, look);
            if (how == 0) {
                renderer->draw(buffers, pixels);
            } else if (how == 3) {
                renderer->drawWhole(buffers, pixels);
            } else {
                renderer->drawInParts(buffers, pixels);
            }
            renderer->gl().glFinish();
        }
        state.counters["pixels"] = double(pixels.width()) * pixels.height();
        target.release();
    }
    context.doneCurrent();
}

// What follows a software frame in the view: reading it back from GL into an image, turning it
// upright, and scaling it up to the view's pixels.
void frameReadAndScale(benchmark::State& state) {
    const QSize full(int(state.range(0)), int(state.range(1)));
    QOffscreenSurface surface;
    QOpenGLContext context;
    if (!makeCurrent(surface, context, state)) return;
    {
        const QSize pixels = full / 2;
        QOpenGLFramebufferObject target(pixels);
        target.bind();
        auto* gl = context.extraFunctions();
        gl->glClearColor(0.1f, 0.2f, 0.3f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        QImage image(pixels, QImage::Format_RGB32);
        QImage scaled(full, QImage::Format_RGB32);
        SoftScaler scaler;
        const auto part = state.range(2);
        for (auto _ : state) {
            if (part != 1) {
                gl->glReadPixels(0, 0, pixels.width(), pixels.height(), GL_BGRA,
                                 GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
                image.mirror(false, true);
            }
            if (part != 0) scaler.scale(image, scaled);
            benchmark::DoNotOptimize(scaled.constBits());
        }
        target.release();
    }
    context.doneCurrent();
}

// What the processor does for a frame on a hardware GPU: the frame's buffers, without drawing.
void frameBuffers(benchmark::State& state) {
    VirtualClock media;
    SkyState sky(media);
    sky.setMoon(HeroSkyMoonState{0.6, true, false});
    const HeroSky::Look look = HeroSky::look(22);
    for (auto _ : state) {
        media.advance(0.1);
        benchmark::DoNotOptimize(sky.frame(Size{1440, 900}, Size{1440, 900}, look));
    }
}

void frameFallback(benchmark::State& state) {
    HeroSkyFallback fallback;
    fallback.resize(int(state.range(0)), int(state.range(1)));
    SkyInputs inputs;
    inputs.reading = HeroSkyMoonState{0.6, true, false};
    inputs.aureole = 0.5f;
    fallback.push(inputs);
    QImage target(fallback.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        fallback.render(&p);
    }
}

}  // namespace

// The last two arguments: how it is drawn (above) and the hour (22: a night with stars; 12).
// 1100×760 is the main window's sky.
BENCHMARK(frameGl)
    ->Args({1100, 760, 0, 22})
    ->Args({1100, 760, 2, 22})
    ->Args({1100, 760, 3, 22})
    ->Args({1100, 760, 0, 12})
    ->Args({1100, 760, 2, 12})
    ->Args({1440, 900, 0, 22})
    ->Args({2880, 1800, 0, 22})
    ->Args({1440, 900, 1, 22})
    ->Args({2880, 1800, 1, 22})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// The last argument: 0 the read back and the turn, 1 the scale up, 2 both.
BENCHMARK(frameReadAndScale)
    ->Args({1100, 760, 0})
    ->Args({1100, 760, 1})
    ->Args({1100, 760, 2})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(frameBuffers)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameFallback)
    ->Args({1440, 900})
    ->Args({2880, 1800})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setAppearance(&app, Theme::Appearance::dark);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
