// The observation sources' work per tick: the accessibility walk at its element bound, the
// capture memo's thumbnail of a full-size window, and the reduction of outside text and titles.
#include <benchmark/benchmark.h>

#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/observation/BrowserPayload.h"
#include "lumivex/observation/Characters.h"
#include "lumivex/observation/FocusedWindowMemo.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"

namespace lumivex {
namespace {

void BM_AccessibilityWalkAtTheElementBound(benchmark::State& state) {
    ManualLoop loop;
    auto ax = std::make_shared<SimulatedAccessibility>();
    AccessibilityReader reader(ax, std::make_shared<LoopWorkQueue>(loop, "bench"), loop);
    auto window = SimulatedAccessibility::element("AXWindow");
    auto page = window->add(SimulatedAccessibility::element("AXWebArea"));
    for (int group = 0; group < 100; ++group) {
        auto g = page->add(SimulatedAccessibility::element("AXGroup"));
        for (int i = 0; i < 30; ++i) g->add(SimulatedAccessibility::text("AXStaticText", "x"));
    }
    ax->setFocusedWindow(1, window);
    for (auto _ : state) {
        loop.advance(12);  // past the reuse window: every read walks
        auto readout = reader.readNow(1);
        benchmark::DoNotOptimize(readout);
    }
}
BENCHMARK(BM_AccessibilityWalkAtTheElementBound)->Unit(benchmark::kMillisecond);

void BM_AccessibilityWalkAtTheCharacterBound(benchmark::State& state) {
    ManualLoop loop;
    auto ax = std::make_shared<SimulatedAccessibility>();
    AccessibilityReader reader(ax, std::make_shared<LoopWorkQueue>(loop, "bench"), loop);
    auto window = SimulatedAccessibility::element("AXWindow");
    for (int i = 0; i < 200; ++i) {
        window->add(SimulatedAccessibility::text(
            "AXStaticText", "A line of window text, number " + std::to_string(i)));
    }
    ax->setFocusedWindow(1, window);
    for (auto _ : state) {
        loop.advance(12);
        auto readout = reader.readNow(1);
        benchmark::DoNotOptimize(readout);
    }
}
BENCHMARK(BM_AccessibilityWalkAtTheCharacterBound)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailOfAFullSizeWindow(benchmark::State& state) {
    const Image image = Image::filled(1600, 1000, 128);
    for (auto _ : state) {
        auto thumbnail = FocusedWindowMemo::thumbnail(image);
        benchmark::DoNotOptimize(thumbnail);
    }
}
BENCHMARK(BM_ThumbnailOfAFullSizeWindow)->Unit(benchmark::kMillisecond);

void BM_CharacterPrefixOfAHugeText(benchmark::State& state) {
    const std::string text(10'000'000, 'a');
    for (auto _ : state) {
        auto prefix = characters::prefix(text, 3000);
        benchmark::DoNotOptimize(prefix);
    }
}
BENCHMARK(BM_CharacterPrefixOfAHugeText)->Unit(benchmark::kMicrosecond);

void BM_PageTitleOfAHugeWindowTitle(benchmark::State& state) {
    const std::string title = std::string(1'000'000, 't') + " \u2014 Mozilla Firefox";
    for (auto _ : state) {
        auto page = Detector::pageTitle(title);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_PageTitleOfAHugeWindowTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivex
