// The door's re-anchoring step, run every 2 s while a door is up: resolve the guarded
// application against the running applications and find its window in the whole window list.
#include <benchmark/benchmark.h>

#include <memory>

#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"

namespace lumivex {
namespace {

void BM_ReanchorStep(benchmark::State& state) {
    const auto apps = static_cast<std::int32_t>(state.range(0));
    const auto windowsPerApp = static_cast<std::uint32_t>(state.range(1));
    ManualLoop loop;
    SimulatedWorkspace workspace;
    SimulatedScreenCapture capture(std::make_shared<LoopWorkQueue>(loop, "capture"));
    SimulatedDisplays displays;
    displays.screenList = {
        ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 25, 1440, 875), true, 2},
        ScreenInfo{"right", Rect(1440, 0, 2560, 1440), Rect(1440, 0, 2560, 1440), false, 1}};
    std::uint32_t id = 1;
    for (std::int32_t pid = 100; pid < 100 + apps; ++pid) {
        RunningApplication app;
        app.pid = pid;
        app.bundleIdentifier = "com.example.app" + std::to_string(pid);
        app.localizedName = "App " + std::to_string(pid);
        workspace.addApplication(app);
        for (std::uint32_t w = 0; w < windowsPerApp; ++w) {
            capture.addWindow({id++, pid, 0, true, Rect(100 + w, 100, 800, 600), std::nullopt});
        }
    }
    // The guarded application is the last one: its window is at the back of the list, and the
    // identity carries a stale process id so resolving falls through to the bundle identifier.
    const std::int32_t last = 100 + apps - 1;
    const TargetIdentity guarded{9999, "com.example.app" + std::to_string(last), "", std::nullopt};
    for (auto _ : state) {
        const auto resolved = guarded.resolved(workspace);
        auto where = resolved.locateWindow(workspace, capture, displays);
        benchmark::DoNotOptimize(where);
    }
}
BENCHMARK(BM_ReanchorStep)->Args({20, 3})->Args({80, 5})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivex
