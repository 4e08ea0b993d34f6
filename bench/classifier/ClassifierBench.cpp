// The native tier's start, the tier on a long text and on a title, and a verdict served from the
// front's cache.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/ScriptedAccurateTier.h"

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

// Reading the head file and making the embedder, as the tier does once when the app starts.
void BM_NativeStart(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(startedNative());
}
BENCHMARK(BM_NativeStart)->Unit(benchmark::kMillisecond);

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

// Scripts written without spaces give character n-grams instead of words.
void BM_NativeTitleChinese(benchmark::State& state) {
    const auto tier = startedNative();
    const std::string title =
        "\u82F1\u8D85\u7B2C12\u8F6E\uFF1A\u963F\u68EE\u7EB3 2-1 "
        "\u5207\u5C14\u897F \u5168\u573A\u96C6\u9526\u4E0E\u8D5B\u540E\u91C7\u8BBF "
        "- \u4F53\u80B2\u65B0\u95FB\u76F4\u64AD\u6BD4\u5206\u79EF\u5206\u699C\u8D5B\u7A0B"
        "\u8F6C\u4F1A\u6D88\u606F\u5C04\u624B\u699C\u52A9\u653B\u699C"
        "\u7403\u5458\u6570\u636E\u7EDF\u8BA1";  // 60 characters
    for (auto _ : state) benchmark::DoNotOptimize(tier->classify(title));
}
BENCHMARK(BM_NativeTitleChinese)->Unit(benchmark::kMicrosecond);

void BM_NativeLongTextJapanese(benchmark::State& state) {
    const auto tier = startedNative();
    const std::string sentence =
        "\u30DB\u30FC\u30E0\u30C1\u30FC\u30E0\u304C\u9006\u8EE2\u52DD\u5229\u3057\u3001"
        "\u76E3\u7763\u306F\u6B21\u306E\u8A66\u5408\u306B\u5411\u3051\u3066\u9078\u624B"
        "\u305F\u3061\u3092\u79F0\u3048\u305F\u3002";  // 33 characters
    std::string text;
    for (int i = 0; i < 91; ++i) text += sentence;  // 3,003 characters
    for (auto _ : state) benchmark::DoNotOptimize(tier->classify(text));
}
BENCHMARK(BM_NativeLongTextJapanese)->Unit(benchmark::kMicrosecond);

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
