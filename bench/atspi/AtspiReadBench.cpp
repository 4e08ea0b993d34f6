// One accessibility read of a window's text, as the sampling tick asks for it: the focused
// window found by its active state, then the reader's walk over its elements, on a private
// session bus with the AT-SPI bus launcher, a virtual X server and the Qt test window (a small
// one, and one with 200 more labels). Run: bench_atspi
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "support/PrivateDesktop.h"

namespace {

using namespace lumivex;
using namespace std::chrono_literals;

struct World {
    testing::PrivateDesktop desktop;
    ManualLoop loop;
    std::shared_ptr<AtspiAccessibility> ax;
    std::unique_ptr<testing::Child> small;
    std::unique_ptr<testing::Child> large;
};
World* world = nullptr;

std::unique_ptr<testing::Child> window(int labels) {
    auto env = world->desktop.environment();
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    auto child = testing::spawn({LUMIVEX_ATSPI_WINDOW, "--labels", std::to_string(labels)}, env);
    const AXElement app = world->ax->applicationElement(child->pid());
    if (!testing::waitUntil(
            [&] { return world->ax->copyAttribute(app, "AXFocusedWindow").has_value(); }, 30s)) {
        return nullptr;
    }
    return child;
}

void read(benchmark::State& state, const testing::Child& child) {
    int nodes = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        // A reader of its own each time: nothing reused from an earlier read.
        AccessibilityReader reader(
            world->ax, std::make_shared<LoopWorkQueue>(world->loop, "reader"), world->loop);
        const auto readout = reader.readNow(child.pid());
        if (!readout) {
            state.SkipWithError("no readout");
            return;
        }
        nodes = readout->nodes;
        characters = readout->text.size();
        benchmark::DoNotOptimize(readout);
    }
    state.counters["elements"] = nodes;
    state.counters["characters"] = static_cast<double>(characters);
}

void BM_ReadSmallWindow(benchmark::State& state) {
    read(state, *world->small);
}
void BM_ReadWindowWith200Labels(benchmark::State& state) {
    read(state, *world->large);
}
// The common tick: the same window again within the reuse window, so only the focused window,
// its title and document are asked for.
void BM_ReadUnchangedWindowAgain(benchmark::State& state) {
    AccessibilityReader reader(world->ax, std::make_shared<LoopWorkQueue>(world->loop, "reader"),
                               world->loop);
    (void)reader.readNow(world->large->pid());
    for (auto _ : state) {
        const auto readout = reader.readNow(world->large->pid());
        if (!readout || !readout->fromCache) {
            state.SkipWithError("not reused");
            return;
        }
        benchmark::DoNotOptimize(readout);
    }
}
void BM_FocusedWindowOnly(benchmark::State& state) {
    const AXElement app = world->ax->applicationElement(world->small->pid());
    for (auto _ : state) benchmark::DoNotOptimize(world->ax->copyAttribute(app, "AXFocusedWindow"));
}

BENCHMARK(BM_ReadSmallWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWindowWith200Labels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUnchangedWindowAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FocusedWindowOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    World w;
    world = &w;
    if (!w.desktop.startSessionBus() || !w.desktop.startAccessibilityBus() ||
        !w.desktop.startDisplay()) {
        std::fprintf(stderr, "bench_atspi: %s\n", w.desktop.why().c_str());
        return 1;
    }
    w.ax = std::make_shared<AtspiAccessibility>(w.loop);
    if (!testing::waitUntil([&] { return w.ax->isProcessTrusted(); }, 20s)) {
        std::fprintf(stderr, "bench_atspi: the accessibility bus did not come up\n");
        return 1;
    }
    w.small = window(0);
    w.large = window(200);
    if (!w.small || !w.large) {
        std::fprintf(stderr, "bench_atspi: the test windows did not appear\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
