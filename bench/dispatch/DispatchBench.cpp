// The cost of one dispatcher step at the observation cadence: with nothing live, and with an
// outcome window and two Leave holds whose rows are saved again on every step.
#include <benchmark/benchmark.h>

#include <memory>

#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/engine/ladder/DoorBookkeeping.h"
#include "lumivex/platform/ManualLoop.h"

namespace lumivex {
namespace {

// The ladder's step bookkeeping over its memory; no door evidence is ever current.
class BookkeepingLadder final : public DispatchLadderHooks {
  public:
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget&,
                                                    Date) const override {
        return std::nullopt;
    }
    void beforeStep(const InterventionAction& action, std::uint64_t generation) override {
        bookkeeping.beforeStep(action, generation);
    }
    void afterStep(const InterventionAction& action, const std::vector<InterventionEffect>& effects,
                   const std::optional<IntentionalUseSession>& grantBefore, Date at) override {
        bookkeeping.afterStep(action, effects, grantBefore, at,
                              [](const InterventionTarget&) { return false; });
    }
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date at) override {
        return bookkeeping.hostsObserved(target, at);
    }
    void resolveDoorOnLeave(const InterventionTarget&) override {}
    void resolveDoorOnContinue(const InterventionTarget&) override {}
    void rollBackForWrongCall(const InterventionTarget&, Date) override {}

    LadderMemory memory;
    DoorBookkeeping bookkeeping{memory, {}};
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

    EngineInterventionDispatcher dispatcher{{
        .state = {policy, interruption, pendingID, grantID, sourcePid, handler},
        .published = {phase, grant, hold},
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
