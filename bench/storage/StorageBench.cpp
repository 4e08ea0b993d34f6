// What durability costs on the real file system: an event-log append with and without its sync,
// a settings write, and reading a log of 20 MB whole.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

// A folder of the run's own on the disk to measure (the folder named by LUMIVEX_BENCH_DIR, /tmp
// by default), removed when the benchmark is done.
testing::TempFolder scratchFolder() {
    const char* base = std::getenv("LUMIVEX_BENCH_DIR");
    return testing::TempFolder::under(base && *base ? base : "/tmp", "lumivex-storage-bench");
}

const std::string kLine =
    "{\"at\":\"2027-01-15T08:00:00Z\",\"id\":\"00000000-0000-4000-8000-0000000003E8\","
    "\"kind\":\"leftTarget\",\"scope\":{\"kind\":\"product\"},\"source\":\"system\"}\n";

void BM_AppendOnly(benchmark::State& state) {
    const auto folder = scratchFolder();
    if (folder.path.empty()) return state.SkipWithError("no scratch folder");
    PosixFileSystem fs;
    const auto log = joinPath(folder.path, "log.jsonl");
    for (auto _ : state) benchmark::DoNotOptimize(fs.append(log, kLine, 0600));
}
BENCHMARK(BM_AppendOnly);

void BM_AppendAndSync(benchmark::State& state) {
    const auto folder = scratchFolder();
    if (folder.path.empty()) return state.SkipWithError("no scratch folder");
    PosixFileSystem fs;
    const auto log = joinPath(folder.path, "log.jsonl");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs.append(log, kLine, 0600));
        benchmark::DoNotOptimize(fs.sync(log));
    }
}
BENCHMARK(BM_AppendAndSync)->UseRealTime();

void BM_SettingsWrite(benchmark::State& state) {
    const auto folder = scratchFolder();
    if (folder.path.empty()) return state.SkipWithError("no scratch folder");
    PosixFileSystem fs;
    FileDefaults defaults(fs, joinPath(folder.path, "lumivex.json"));
    for (int i = 0; i < 40; ++i)
        defaults.setString("key." + std::to_string(i), std::string(60, 'v'));
    std::int64_t n = 0;
    for (auto _ : state) defaults.setInteger("counter", ++n);
}
BENCHMARK(BM_SettingsWrite)->UseRealTime();

void BM_ReadWholeLog20MB(benchmark::State& state) {
    const auto folder = scratchFolder();
    if (folder.path.empty()) return state.SkipWithError("no scratch folder");
    PosixFileSystem fs;
    const auto log = joinPath(folder.path, "log.jsonl");
    std::string content;
    while (content.size() < (20u << 20)) content += kLine;
    (void)fs.writeAtomically(log, content, 0600);
    for (auto _ : state) {
        auto bytes = fs.mapRead(log);
        benchmark::DoNotOptimize((*bytes)->bytes().data());
    }
}
BENCHMARK(BM_ReadWholeLog20MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivex
