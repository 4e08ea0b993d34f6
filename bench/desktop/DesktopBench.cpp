// The real desktop's costs on a virtual X server with a window manager: what one sampling tick
// reads of the active window (its id, process, class and title, and the application it
// belongs to), the window list the capture path reads, the running applications (six windows of
// six processes), and one capture of a typical window with
// its text recognition. The tick's reads run on the main loop; the capture and recognition run
// on a work queue.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/TesseractRecognizer.h"
#include "lumivex/desktop/linux/X11ScreenCapture.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"

namespace {

using namespace lumivex;
using testing::VirtualDisplay;

const char* const kPage =
    "Quarterly planning notes. The team reviewed the release schedule and agreed to move the\n"
    "beta by one week so that the migration tooling can be finished and tested on real data.\n"
    "Open questions: who owns the rollback plan, how long the old endpoints stay available,\n"
    "and whether the onboarding flow needs another round of copy review before launch.\n"
    "Action items: draft the announcement, book the load test environment, update the\n"
    "support articles, and collect feedback from the pilot customers by Friday afternoon.\n"
    "Risks: the search index rebuild may take longer than planned on the largest accounts,\n"
    "and two of the integrations still depend on a library that is being deprecated.";

struct Desktop {
    Desktop() {
        if (!display.failure().empty()) {
            std::fprintf(stderr, "bench_desktop: %s\n", display.failure().c_str());
            return;
        }
        // A few other applications' windows behind the one in front.
        for (int i = 0; i < 5; ++i) {
            others.push_back(display.showWindow("Other" + std::to_string(i), "Other window",
                                                "other", {"--size", "300x200"}));
        }
        window = display.showWindow("Notes", "Planning notes - Editor", kPage,
                                    {"--size", "1000x560", "--font", "16"});
        display.raise(window.id);
        std::string failure;
        workspace = X11Workspace::open(loop, launcher, {display.name(), {}}, &failure);
        capture = X11ScreenCapture::open(std::make_shared<ThreadWorkQueue>("bench.capture"),
                                         display.name(), &failure);
        VirtualDisplay::waitUntil([&] {
            auto front = workspace ? workspace->activeWindow() : std::nullopt;
            return front && front->window == window.id;
        });
    }
    VirtualDisplay display;
    VirtualDisplay::Window window;
    std::vector<VirtualDisplay::Window> others;
    RealMainLoop loop;
    PosixProcessLauncher launcher;
    std::unique_ptr<X11Workspace> workspace;
    std::shared_ptr<X11ScreenCapture> capture;
    TesseractRecognizer recognizer;
};

Desktop& desktop() {
    static Desktop* shared = new Desktop;  // one server for every benchmark
    return *shared;
}

void BM_TickActiveWindowReads(benchmark::State& state) {
    auto& d = desktop();
    if (!d.workspace) return state.SkipWithError("no desktop");
    for (auto _ : state) {
        auto active = d.workspace->activeWindow();
        auto front = d.workspace->frontmostApplication();
        benchmark::DoNotOptimize(active);
        benchmark::DoNotOptimize(front);
        if (!active || !front) return state.SkipWithError("no active window");
    }
}
BENCHMARK(BM_TickActiveWindowReads)->Unit(benchmark::kMicrosecond);

void BM_WindowList(benchmark::State& state) {
    auto& d = desktop();
    if (!d.capture) return state.SkipWithError("no desktop");
    for (auto _ : state) benchmark::DoNotOptimize(d.capture->windowList(true, true));
}
BENCHMARK(BM_WindowList)->Unit(benchmark::kMicrosecond);

void BM_RunningApplications(benchmark::State& state) {
    auto& d = desktop();
    if (!d.workspace) return state.SkipWithError("no desktop");
    std::size_t count = 0;
    for (auto _ : state) count = d.workspace->runningApplications().size();
    state.counters["apps"] = static_cast<double>(count);
}
BENCHMARK(BM_RunningApplications)->Unit(benchmark::kMicrosecond);

void BM_TesseractStart(benchmark::State& state) {
    for (auto _ : state) {
        TesseractRecognizer fresh;
        if (fresh.start()) return state.SkipWithError("no Tesseract data");
    }
}
BENCHMARK(BM_TesseractStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CaptureWindow(benchmark::State& state) {
    auto& d = desktop();
    if (!d.capture) return state.SkipWithError("no desktop");
    for (auto _ : state) {
        auto image = d.capture->capture(d.window.id, {1000, 560, std::nullopt});
        if (!image) return state.SkipWithError("no picture");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_CaptureWindow)->Unit(benchmark::kMillisecond);

void BM_CaptureAndRecognize(benchmark::State& state) {
    auto& d = desktop();
    if (!d.capture || d.recognizer.start()) return state.SkipWithError("no desktop or data");
    std::size_t lines = 0;
    for (auto _ : state) {
        auto image = d.capture->capture(d.window.id, {1000, 560, std::nullopt});
        if (!image) return state.SkipWithError("no picture");
        lines = d.recognizer.recognize(*image).size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CaptureAndRecognize)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
