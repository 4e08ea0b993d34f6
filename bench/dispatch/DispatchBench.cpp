// The cost of one dispatcher step at the observation cadence: with nothing live, and with an
// outcome window and two Leave holds whose rows are saved again on every step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/engine/ladder/LadderMemoryOwner.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"

namespace lumivex {
namespace {

// The ladder's memory and step bookkeeping; no door evidence is ever current.
class BookkeepingLadder final : public LadderMemoryOwner {
  public:
    BookkeepingLadder() : LadderMemoryOwner({}) {}
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget&,
                                                    Date) const override {
        return std::nullopt;
    }
    void resolveDoorOnLeave(const InterventionTarget&) override {}
    void resolveDoorOnContinue(const InterventionTarget&) override {}
    void rollBackForWrongCall(const InterventionTarget&, Date) override {}
};

class NoLeave final : public LeavePerformer {
  public:
    void performLeave(const LeaveRequest&) override {}
};

struct Bench {
    ManualLoop loop;
    MemoryFileSystem fs;
    MemoryDefaults defaults;
    Calendar calendar{"UTC"};
    MemoryLog log;
    CatalogLocalizer localizer;
    BetaEventStore store{{fs, defaults, loop, calendar, log, localizer}};
    BookkeepingLadder ladderHooks;
    NoLeave leave;

    InterventionPolicy policy;
    std::optional<DoorEvidence> interruption;
    std::optional<Uuid> pendingID, grantID;
    std::optional<std::int32_t> sourcePid;
    EngineInterventionDispatcher::EffectsHandler handler;
    Published<InterventionPhase> phase;
    Published<std::optional<IntentionalUseStatus>> grant;
    Published<std::optional<HoldStatus>> hold;
    Published<std::vector<HoldStatus>> holds;

    EngineInterventionDispatcher dispatcher{{
        .state = {policy, interruption, pendingID, grantID, sourcePid, handler},
        .published = {phase, grant, hold, holds},
        .store = store,
        .ruleKind = {},
        .clock = [this] { return loop.now(); },
        .observationGeneration = [] { return std::uint64_t{1}; },
        .scheduler = liveIntentionalUseScheduler(loop),
        .ladder = ladderHooks,
        .leave = leave,
        .diagnostics = log,
    }};
};

void observe(benchmark::State& state, bool live) {
    Bench b;
    b.dispatcher.handleIntervention(InterventionAction::observationGenerationChanged(1));
    if (live) {
        b.dispatcher.handleIntervention(InterventionAction::leave("Social Media", b.loop.now()));
        b.dispatcher.handleIntervention(InterventionAction::leave("News & Media", b.loop.now()));
    }
    const CoarseTargetObservation absent{1, "Social Media", TargetPresence::unknown, b.loop.now()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            b.dispatcher.handleIntervention(InterventionAction::observation(absent, b.loop.now())));
    }
}

void BM_ObservationStepNothingLive(benchmark::State& state) {
    observe(state, false);
}
BENCHMARK(BM_ObservationStepNothingLive);

void BM_ObservationStepWindowAndTwoHolds(benchmark::State& state) {
    observe(state, true);
}
BENCHMARK(BM_ObservationStepWindowAndTwoHolds);

}  // namespace
}  // namespace lumivex
