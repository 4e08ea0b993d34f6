// One frame of the sky at the sizes of a laptop screen and of its doubled backing store.
//     xvfb-run -a -s "-screen 0 1920x1080x24" bench_ui
// CPU time is the whole process's (Mesa's software renderer draws on several threads); at 10
// frames a second the sky costs ten times one frame's CPU time per second.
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

using namespace lumivex;
using namespace lumivex::ui;

namespace {

void frameGl(benchmark::State& state) {
    const Size points{double(state.range(0)), double(state.range(1))};
    QOffscreenSurface surface;
    surface.setFormat(SkyGlRenderer::surfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(SkyGlRenderer::surfaceFormat());
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no GL context: run under xvfb-run");
        return;
    }
    {
        auto renderer = SkyGlRenderer::create();
        if (!renderer) {
            state.SkipWithError("GL cannot draw the sky here");
            return;
        }
        // range 2: 1 draws at the full (capped) size, 0 as the sky view does on this renderer.
        const bool full = state.range(2) == 1;
        const Size drawable =
            SkyGlRenderer::drawableSize(points, 1.0, renderer->isSoftware() && !full);
        const QSize pixels(int(drawable.width), int(drawable.height));
        QOpenGLFramebufferObject target(pixels);
        target.bind();
        VirtualClock media;
        SkyState sky(media);
        sky.setMoon(HeroSkyMoonState{0.6, true, false});
        const HeroSky::Look look = HeroSky::look(22);
        for (auto _ : state) {
            media.advance(0.1);
            const SkyBuffers buffers = sky.frame(points, drawable, look);
            renderer->draw(buffers, pixels);
            renderer->gl().glFinish();
        }
        state.counters["pixels"] = double(pixels.width()) * pixels.height();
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

BENCHMARK(frameGl)
    ->Args({1440, 900, 0})
    ->Args({2880, 1800, 0})
    ->Args({1440, 900, 1})
    ->Args({2880, 1800, 1})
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
