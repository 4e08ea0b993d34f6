#include "support/StandInComponents.h"

#include "lumivex/engine/core/Engine.h"
#include "lumivex/model/Intent.h"
#include "support/DirectInterventionDispatcher.h"

namespace lumivex {

InertLadderHooks::InertLadderHooks(EngineContext& context, VerdictOutputs)
    : LadderMemoryOwner(
          [&intent = context.intent](const Uuid& id) { return intent.targetRuleKind(id); }),
      context_(context) {}

void InertLadderHooks::restoreStoredRows(Date now) {
    LadderRows(context_.store)
        .restore(
            memory(),
            [&intent = context_.intent](const Uuid& id) { return intent.targetRuleKind(id); }, now);
}

std::optional<DoorEvidence> InertLadderHooks::currentDoorEvidence(const InterventionTarget& target,
                                                                  Date now) const {
    const auto& observation = context_.observation;
    return DoorBookkeeping::current(memory().doorEvidence, target, observation.generation.current,
                                    observation.sourcePid, context_.frontmostProcessID, now);
}

void BasicFocusCycleHooks::clearFocusCycle() {
    if (outputs_.focusCycle.get()) outputs_.focusCycle.set(std::nullopt);
    outputs_.boundaryDraft.setIfChanged({});
}

void BasicFocusCycleHooks::shiftFocusCycle(TimeInterval paused) {
    const auto& current = outputs_.focusCycle.get();
    if (!current || !(paused > 0)) return;
    FocusCycleState cycle = *current;
    cycle.intervalStartedAt += paused;
    if (const auto* work = std::get_if<FocusIntervalKind::Work>(&cycle.kind.value())) {
        cycle.kind = FocusIntervalKind::work(work->endsAt + paused);
    } else if (const auto* rest = std::get_if<FocusIntervalKind::Rest>(&cycle.kind.value())) {
        cycle.kind = FocusIntervalKind::rest(rest->endsAt + paused);
    }
    outputs_.focusCycle.set(std::move(cycle));
}

void LifecycleTick::tick() {
    context_.engine.noteTickCadence(context_.wallNow());
    context_.engine.syncSamplingActivity();
}

Engine::Components standInComponents() {
    Engine::Components components;
    components.dispatcher = [](EngineContext&, DispatchOutputs outputs) {
        return std::unique_ptr<InterventionDispatcher>(
            std::make_unique<DirectInterventionDispatcher>(outputs));
    };
    components.ladder = [](EngineContext& context, VerdictOutputs outputs) {
        return std::unique_ptr<LadderHooks>(std::make_unique<InertLadderHooks>(context, outputs));
    };
    components.focus = [](EngineContext& context, FocusOutputs outputs) {
        return std::unique_ptr<FocusCycleHooks>(
            std::make_unique<BasicFocusCycleHooks>(context, outputs));
    };
    components.tick = [](EngineContext& context, TickOutputs) {
        return std::unique_ptr<SamplingTick>(std::make_unique<LifecycleTick>(context));
    };
    return components;
}

}  // namespace lumivex
