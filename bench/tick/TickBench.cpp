// The cost of one whole tick of the engine: the timer's fire, the bookkeeping, the routing, the
// front-tab read of Safari on the simulated desktop, the classification and the verdict's intake,
// run to the end on the manual loop.
#include <benchmark/benchmark.h>

#include <string>

#include "Scenario.h"
#include "Simulation.h"

namespace {

using lumivex::sim::Scenario;
using lumivex::sim::Simulation;

Scenario browserScenario() {
    auto scenario = Scenario::parse(R"({
      "duration": 86400,
      "focus": {"categories": ["Social Media", "Shopping"]},
      "alwaysOn": {"categories": ["Adult"]},
      "apps": [{"pid": 501, "bundle": "com.apple.Safari", "name": "Safari",
                "tab": {"url": "https://www.instagram.com/explore/",
                        "title": "Instagram: explore photos and reels from friends"}}],
      "timeline": [{"at": 0, "front": 501}]
    })");
    return std::move(*scenario);
}

// Safari shows the same page every tick: the classifier answers from its verdict cache.
void BM_TickCachedVerdict(benchmark::State& state) {
    Simulation simulation(browserScenario(), {});
    simulation.setQuiet(true);
    simulation.begin();
    simulation.loop().advance(4);  // the first ticks fill the cache
    for (auto _ : state) {
        simulation.loop().advance(2);  // one fire of the tick timer, run to the end
    }
    benchmark::DoNotOptimize(simulation.engine().published().lastLabel.get());
}
BENCHMARK(BM_TickCachedVerdict)->Unit(benchmark::kMicrosecond);

// A new page title every tick: the native tier classifies afresh.
void BM_TickFreshClassification(benchmark::State& state) {
    Simulation simulation(browserScenario(), {});
    simulation.setQuiet(true);
    simulation.begin();
    simulation.loop().advance(4);
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string number = std::to_string(++n);
        simulation.showTab(501, "https://www.instagram.com/p/" + number,
                           "Photo " + number + " shared by a friend on Instagram");
        state.ResumeTiming();
        simulation.loop().advance(2);
    }
    benchmark::DoNotOptimize(simulation.engine().published().lastLabel.get());
}
BENCHMARK(BM_TickFreshClassification)->Unit(benchmark::kMicrosecond);

}  // namespace
