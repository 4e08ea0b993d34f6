// The cost of one whole tick of the engine: the timer's fire, the bookkeeping, the routing, the
// read of Firefox's page on the simulated desktop's accessibility bus, the classification and the
// verdict's intake, run to the end on the manual loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Simulation.h"
#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/scenario/Scenario.h"

namespace {

using lumivex::sim::Scenario;
using lumivex::sim::Simulation;

Scenario browserScenario() {
    auto scenario = Scenario::parse(R"({
      "duration": 86400,
      "focus": {"categories": ["Social Media", "Shopping"]},
      "alwaysOn": {"categories": ["Adult"]},
      "apps": [{"pid": 501, "bundle": "firefox-esr", "name": "Firefox ESR",
                "tab": {"url": "https://www.instagram.com/explore/",
                        "title": "Instagram: explore photos and reels from friends"}}],
      "timeline": [{"at": 0, "front": 501}]
    })");
    return std::move(*scenario);
}

// A word of letters for the n-th round ("b", "c", … "ba", "bb", …). The verdict cache's key drops
// digits, so texts that differ only by a number would all be one cached verdict: fresh texts
// differ by letters.
std::string freshWord(long n) {
    std::string word;
    do {
        word.insert(word.begin(), char('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return word;
}

// The native tier alone on the texts the fresh ticks below classify: what a tick costs beyond it
// is the tick's own work.
std::unique_ptr<lumivex::NativeClassifier> startedNative() {
    auto tier = lumivex::NativeClassifier::withDefaultProviders();
    tier->start();
    if (tier->failure()) throw std::runtime_error(*tier->failure());
    return tier;
}

const std::string kEditorBody =
    "Quarterly report draft. Revenue grew four percent over the previous quarter, driven by "
    "renewals in the enterprise segment. Costs stayed flat; hiring was paused in support and "
    "resumed in engineering. Next steps: finalise the forecast tables, review the churn "
    "analysis with finance, and send the draft to the leadership team by Friday for comments "
    "before the board meeting. Revision ";

void BM_ClassifierAloneFreshTitle(benchmark::State& state) {
    const auto tier = startedNative();
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string word = freshWord(++n);
        const std::string title = "Photo " + word + " shared by a friend on Instagram";
        state.ResumeTiming();
        benchmark::DoNotOptimize(tier->classify(title));
    }
}
BENCHMARK(BM_ClassifierAloneFreshTitle)->Unit(benchmark::kMicrosecond);

void BM_ClassifierAloneAccessibilityText(benchmark::State& state) {
    const auto tier = startedNative();
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string word = freshWord(++n);
        const std::string text = "notes " + word + ".md " + kEditorBody + word;
        state.ResumeTiming();
        benchmark::DoNotOptimize(tier->classify(text));
    }
}
BENCHMARK(BM_ClassifierAloneAccessibilityText)->Unit(benchmark::kMicrosecond);

// Firefox shows the same page every tick: the classifier answers from its verdict cache.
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
        const std::string word = freshWord(++n);
        simulation.showTab(501, "https://www.instagram.com/p/" + word,
                           "Photo " + word + " shared by a friend on Instagram");
        state.ResumeTiming();
        simulation.loop().advance(2);
    }
    benchmark::DoNotOptimize(simulation.engine().published().lastLabel.get());
}
BENCHMARK(BM_TickFreshClassification)->Unit(benchmark::kMicrosecond);

// An editor whose window text changes every tick: an Accessibility read of the window and a
// fresh classification of about 400 characters.
void BM_TickAccessibilityFreshText(benchmark::State& state) {
    auto scenario = Scenario::parse(R"({
      "duration": 86400,
      "focus": {"categories": ["Social Media", "Shopping"]},
      "apps": [{"pid": 502, "bundle": "com.example.editor", "name": "Editor",
                "window": {"title": "notes.md", "text": "first"}}],
      "timeline": [{"at": 0, "front": 502}]
    })");
    Simulation simulation(std::move(*scenario), {});
    simulation.setQuiet(true);
    simulation.begin();
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lumivex::sim::WindowScript window;
        // A new title too: the reader reuses an unchanged window's last read for 12 s.
        const std::string word = freshWord(++n);
        window.title = "notes " + word + ".md";
        window.text = kEditorBody + word;
        simulation.showWindow(502, window);
        state.ResumeTiming();
        simulation.loop().advance(2);
    }
    benchmark::DoNotOptimize(simulation.engine().published().lastLabel.get());
}
BENCHMARK(BM_TickAccessibilityFreshText)->Unit(benchmark::kMicrosecond);

}  // namespace
