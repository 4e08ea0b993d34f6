// The event history at the size it reaches: a 30-day log of 100,000 events.
//
//   bench_history [--benchmark_filter=...]
//
// The log is written to <folder>/lumivex/beta-events.jsonl. The folder is the one named by
// LUMIVEX_BENCH_HISTORY_DIR, left there for whoever named it (load-vs-wc.sh takes the log's I/O
// floor with `wc -l` on the same file); without it, one of the run's own, removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "lumivex/history/AggregateRebuild.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

constexpr double kNow = 1'800'000'000;
constexpr int kEvents = 100'000;
constexpr int kBrokenLines = 25;

std::vector<BetaEvent> monthOfEvents() {
    std::mt19937 rng(42);
    const std::array<BetaEventKind, 8> kinds = {
        BetaEventKind::interventionPresented,  BetaEventKind::leftTarget,
        BetaEventKind::continuedIntentionally, BetaEventKind::doorRaisedOnFirstContact,
        BetaEventKind::doorResolved,           BetaEventKind::holdStarted,
        BetaEventKind::ambientHoldPresented,   BetaEventKind::outcomeWindowClosed};
    // Each kind with the outcome its writer gives it.
    const std::array<BetaEventOutcome, 8> outcomes = {BetaEventOutcome::presented,
                                                      BetaEventOutcome::leftTarget,
                                                      BetaEventOutcome::continuedIntentionally,
                                                      BetaEventOutcome::presented,
                                                      BetaEventOutcome::leftTarget,
                                                      BetaEventOutcome::presented,
                                                      BetaEventOutcome::presented,
                                                      BetaEventOutcome::noRecurrenceObserved};
    std::vector<EventScope> scopes;
    for (auto id : kAllCoarseCategoryIDs) scopes.push_back(EventScope::category(id));
    for (int i = 0; i < 5; ++i) scopes.push_back(EventScope::rule(Uuid::random()));

    std::vector<BetaEvent> events;
    events.reserve(kEvents);
    const double span = BetaEventStore::kEventRetention - 3600;
    for (int i = 0; i < kEvents; ++i) {
        const Date at = Date::fromUnix(kNow - span + span * i / kEvents);
        const auto k = rng() % kinds.size();
        events.emplace_back(Uuid::random(), at,
                            BetaEventFields{.kind = kinds[k],
                                            .scope = scopes[rng() % scopes.size()],
                                            .source = BetaEventSource::system,
                                            .outcome = outcomes[k]});
    }
    return events;
}

struct Fixture {
    Fixture() {
        if (folder.path.empty()) {
            std::fprintf(stderr, "bench_history: no folder for the log\n");
            std::exit(1);
        }
        std::filesystem::create_directories(std::filesystem::path(folder.path) / "lumivex");
        ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
        events = monthOfEvents();
        for (const auto& e : events) appendEventLine(clean, e);
        // A few unreadable lines spread through the file, so that loading has to repair it.
        broken = clean;
        for (int i = 0; i < kBrokenLines; ++i)
            broken.insert(broken.size() * i / kBrokenLines, "{\"at\":torn\n");
    }
    void put(const std::string& content) {
        fs.writeAtomically(BetaEventStore::defaultEventLogPath(fs), content, 0600);
    }
    BetaEventStore::Environment environment() {
        return {fs, defaults, loop, calendar, log, localizer};
    }

    testing::TempFolder folder{"lumivex-bench-history", "LUMIVEX_BENCH_HISTORY_DIR"};
    PosixFileSystem fs;
    MemoryDefaults defaults;
    ManualLoop loop{Date::fromUnix(kNow)};
    Calendar calendar{"Europe/Berlin"};
    MemoryLog log;
    CatalogLocalizer localizer;
    std::vector<BetaEvent> events;
    std::string clean;
    std::string broken;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Launch with a clean log: read, decode 100,000 lines, rebuild the counts, run retention. The
// store is destroyed outside the timing: quitting is no part of a launch.
void BM_LoadCleanLog(benchmark::State& state) {
    auto& f = fixture();
    f.put(f.clean);
    for (auto _ : state) {
        f.defaults.remove(BetaEventStore::kAggregateKey);
        std::optional<BetaEventStore> store(std::in_place, f.environment());
        benchmark::DoNotOptimize(store->events().size());
        if (store->events().size() != kEvents) state.SkipWithError("events lost");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.clean.size()));
    state.counters["lines"] = kEvents;
}

// Launch with unreadable lines: the same, plus the atomic rewrite of the repaired log.
void BM_LoadAndRepairLog(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.put(f.broken);
        f.defaults.remove(BetaEventStore::kAggregateKey);
        state.ResumeTiming();
        std::optional<BetaEventStore> store(std::in_place, f.environment());
        if (!store->loadWarning().get()) state.SkipWithError("nothing repaired");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.broken.size()));
    f.put(f.clean);  // leave the clean log for `wc -l`
}

// Decoding alone, without the file system.
void BM_ParseLog(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto parsed = EventLogFile::parse(f.clean);
        benchmark::DoNotOptimize(parsed.events.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.clean.size()));
}

// One record on a full store: retention check, daily count and its save, the appended line.
void BM_RecordOne(benchmark::State& state) {
    auto& f = fixture();
    f.put(f.clean);
    f.defaults.remove(BetaEventStore::kAggregateKey);
    BetaEventStore store(f.environment());
    const auto scope = EventScope::category(CoarseCategoryID::socialMedia);
    for (auto _ : state) {
        store.record({.kind = BetaEventKind::leftTarget,
                      .scope = scope,
                      .source = BetaEventSource::userAction,
                      .outcome = BetaEventOutcome::leftTarget});
    }
    state.counters["aggregates"] = static_cast<double>(store.dailyAggregates().get().size());
    f.put(f.clean);
}

// The guarded-day check the sampling tick makes every two seconds.
void BM_GuardedDayCheck(benchmark::State& state) {
    auto& f = fixture();
    f.put(f.clean);
    f.defaults.remove(BetaEventStore::kAggregateKey);
    BetaEventStore store(f.environment());
    store.recordGuardArmedDayIfNeeded();
    for (auto _ : state) benchmark::DoNotOptimize(store.recordGuardArmedDayIfNeeded());
    f.put(f.clean);
}

// Rebuilding the last 30 days of counts from 100,000 events.
void BM_AggregateRebuild(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto rows = rebuildInWindowAggregates(f.events, {}, f.calendar, Date::fromUnix(kNow));
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(
        rebuildInWindowAggregates(f.events, {}, f.calendar, Date::fromUnix(kNow)).size());
}

BENCHMARK(BM_LoadCleanLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndRepairLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuardedDayCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AggregateRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivex

BENCHMARK_MAIN();
