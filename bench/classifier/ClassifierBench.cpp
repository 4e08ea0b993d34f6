// The native tier on a long text and on a title, and a verdict served from the front's cache.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "lumivex/classifier/ScriptedAccurateTier.h"
#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/platform/ManualLoop.h"

namespace lumivex {
namespace {

std::unique_ptr<NativeClassifier> startedNative() {
    auto tier = NativeClassifier::withDefaultProviders();
    tier->start();
    if (tier->failure()) throw std::runtime_error(*tier->failure());
    return tier;
}

std::string articleText(std::size_t characters) {
    const std::string sentence =
        "The home side came from behind to win the derby, and the manager praised the squad's "
        "spirit "
        "before next week's cup tie. ";
    std::string text;
    while (text.size() < characters) text += sentence;
    text.resize(characters);
    return text;
}

void BM_NativeLongText(benchmark::State& state) {
    const auto tier = startedNative();
    const std::string text = articleText(3000);
    for (auto _ : state) benchmark::DoNotOptimize(tier->classify(text));
}
BENCHMARK(BM_NativeLongText)->Unit(benchmark::kMicrosecond);

void BM_NativeTitle(benchmark::State& state) {
    const auto tier = startedNative();
    const std::string title =
        "Live score: Riverton Rovers vs Eastfield United, second half";  // 60 characters
    for (auto _ : state) benchmark::DoNotOptimize(tier->classify(title));
}
BENCHMARK(BM_NativeTitle)->Unit(benchmark::kMicrosecond);

void BM_CacheHit(benchmark::State& state) {
    ManualLoop loop;
    LoopWorkQueues queues(loop);
    MemoryLog log;
    auto gemma = std::make_shared<ScriptedAccurateTier>(loop);
    TieredClassifier front(loop, queues, log, gemma, startedNative());
    front.start();
    const std::string title = "Live score: Riverton Rovers vs Eastfield United, second half";
    int answers = 0;
    front.classify(title, "scores.example.com", [&](std::optional<NativeResult>) { ++answers; });
    loop.runUntilIdle();
    for (auto _ : state) {
        front.classify(title, "scores.example.com",
                       [&](std::optional<NativeResult>) { ++answers; });
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(answers);
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivex
