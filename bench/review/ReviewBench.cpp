// Review over the most history the store keeps: 90 days of daily counts and a 30-day log of
// 100,000 events.
//
//   bench_review [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/present/review/ReviewModel.h"

namespace lumivex {
namespace {

constexpr double kNow = 1'800'000'000;
constexpr int kEvents = 100'000;

std::string monthOfLines() {
    std::mt19937 rng(42);
    const std::array<std::pair<BetaEventKind, std::optional<BetaEventOutcome>>, 8> kinds = {{
        {BetaEventKind::doorRaisedOnFirstContact, std::nullopt},
        {BetaEventKind::doorRaisedOnBudget, std::nullopt},
        {BetaEventKind::ambientHoldPresented, std::nullopt},
        {BetaEventKind::leftTarget, BetaEventOutcome::leftTarget},
        {BetaEventKind::continuedIntentionally, BetaEventOutcome::continuedIntentionally},
        {BetaEventKind::ambientHoldAnswered, BetaEventOutcome::dismissed},
        {BetaEventKind::outcomeWindowClosed, BetaEventOutcome::noRecurrenceObserved},
        {BetaEventKind::holdStarted, BetaEventOutcome::presented},
    }};
    std::string log;
    const double span = BetaEventStore::kEventRetention - 3600;
    for (int i = 0; i < kEvents; ++i) {
        const auto& [kind, outcome] = kinds[rng() % kinds.size()];
        const auto category = kAllCoarseCategoryIDs[rng() % kAllCoarseCategoryIDs.size()];
        appendEventLine(log,
                        BetaEvent(Uuid::random(), Date::fromUnix(kNow - span + span * i / kEvents),
                                  BetaEventFields{.kind = kind,
                                                  .scope = EventScope::category(category),
                                                  .source = BetaEventSource::system,
                                                  .outcome = outcome}));
    }
    return log;
}

// The 60 days before the log's month, as stored daily counts.
std::string olderCounts(const Calendar& calendar) {
    Json rows = Json::array();
    const Date today = calendar.startOfDay(Date::fromUnix(kNow));
    for (int day = 31; day < 90; ++day) {
        for (auto category : kAllCoarseCategoryIDs) {
            for (auto kind : BetaEventStore::kNoticeKinds) {
                rows.push_back(BetaDailyAggregate{calendar.addingDays(today, -day), kind,
                                                  EventScope::category(category), std::nullopt, 3}
                                   .toJson());
            }
            rows.push_back(
                BetaDailyAggregate{calendar.addingDays(today, -day), BetaEventKind::leftTarget,
                                   EventScope::category(category), BetaEventOutcome::leftTarget, 2}
                    .toJson());
        }
    }
    return json::dump(rows);
}

struct Fixture {
    Fixture() {
        const auto logPath = BetaEventStore::defaultEventLogPath(fs);
        if (fs.createDirectories(parentPath(logPath), 0700) ||
            fs.writeAtomically(logPath, monthOfLines(), 0600))
            std::abort();
        defaults.setData(BetaEventStore::kAggregateKey, olderCounts(calendar));
        store = std::make_unique<BetaEventStore>(
            BetaEventStore::Environment{fs, defaults, loop, calendar, log, localizer});
    }
    MemoryFileSystem fs;
    MemoryDefaults defaults;
    ManualLoop loop{Date::fromUnix(kNow)};
    Calendar calendar{"Europe/Berlin"};
    MemoryLog log;
    CatalogLocalizer localizer;
    std::unique_ptr<BetaEventStore> store;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Everything Review shows for one range, computed from scratch.
void BM_ComputeSnapshot(benchmark::State& state) {
    auto& f = fixture();
    const auto range = static_cast<review::ReviewRange>(state.range(0));
    for (auto _ : state) {
        auto snapshot = review::ReviewModel::compute(*f.store, range, f.loop.now(), f.calendar,
                                                     f.localizer, "en_US");
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["aggregates"] = static_cast<double>(f.store->dailyAggregates()->size());
    state.counters["events"] = static_cast<double>(f.store->events().size());
}

// The person picks another range: the hour ring is kept, the rest is computed again.
void BM_RangeSwitch(benchmark::State& state) {
    auto& f = fixture();
    review::ReviewModel model(
        {*f.store, f.calendar, f.localizer, f.loop, [&f] { return f.loop.now(); }});
    model.snapshot();
    bool week = false;
    for (auto _ : state) {
        week = !week;
        model.setRange(week ? review::ReviewRange::seven : review::ReviewRange::ninety);
        benchmark::DoNotOptimize(model.snapshot());
    }
}

// A redraw with nothing changed.
void BM_KeptSnapshot(benchmark::State& state) {
    auto& f = fixture();
    review::ReviewModel model(
        {*f.store, f.calendar, f.localizer, f.loop, [&f] { return f.loop.now(); }});
    model.snapshot();
    for (auto _ : state) benchmark::DoNotOptimize(model.snapshot());
}

BENCHMARK(BM_ComputeSnapshot)->Arg(7)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivex

BENCHMARK_MAIN();
