// The model's work per observation: normalising an address, and judging it against a full
// active mode (20 site rules, 20 app rules) with Always on's 20 site rules beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "lumivex/model/Intent.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Host.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Clock.h"

namespace lumivex {
namespace {

void BM_HostOfTypicalAddress(benchmark::State& state) {
    const std::string address =
        "https://www.news.example.com:443/world/2024/article?id=1234&ref=home#comments";
    for (auto _ : state) benchmark::DoNotOptimize(Detector::hostOf(address));
}
BENCHMARK(BM_HostOfTypicalAddress);

void BM_HostOfLongDataAddress(benchmark::State& state) {
    const std::string address = "https://example.com/?q=" + std::string(64 * 1024, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(Detector::hostOf(address));
}
BENCHMARK(BM_HostOfLongDataAddress);

struct FullIntent {
    MemoryDefaults defaults;
    VirtualClock clock;
    CatalogLocalizer localizer;
    Intent intent{defaults, clock, localizer};

    FullIntent() {
        for (int i = 0; i < 20; ++i) {
            intent.addBlockedDomain("site" + std::to_string(i) + ".example.com");
            intent.addBlockedApp("com.maker.app" + std::to_string(i), "App");
            intent.addAmbientDomain("always" + std::to_string(i) + ".org");
        }
    }
};

void BM_JudgeAgainstAFullMode(benchmark::State& state) {
    FullIntent full;
    const std::optional<std::string> bundle = std::string("chromium");
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            full.intent.judge("News & Media", "https://www.unrelated.net/page", bundle));
        benchmark::DoNotOptimize(
            full.intent.ambientExactMatch("https://www.unrelated.net/page", bundle));
    }
}
BENCHMARK(BM_JudgeAgainstAFullMode);

void BM_ApplyDueAmbientOffsWithNothingDue(benchmark::State& state) {
    FullIntent full;
    full.intent.setAmbient("Adult", false);  // pending for an hour
    const Date now = full.clock.now();
    for (auto _ : state) benchmark::DoNotOptimize(full.intent.applyDueAmbientOffs(now));
}
BENCHMARK(BM_ApplyDueAmbientOffsWithNothingDue);

}  // namespace
}  // namespace lumivex
