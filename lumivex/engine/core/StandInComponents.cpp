#include "lumivex/engine/core/StandInComponents.h"

#include "lumivex/engine/core/Engine.h"

namespace lumivex {

void BasicFocusCycleHooks::clearFocusCycle() {
    if (context_.published.focusCycle.get()) context_.published.focusCycle.set(std::nullopt);
    context_.published.boundaryDraft.setIfChanged({});
}

void BasicFocusCycleHooks::shiftFocusCycle(TimeInterval paused) {
    const auto& current = context_.published.focusCycle.get();
    if (!current || !(paused > 0)) return;
    FocusCycleState cycle = *current;
    cycle.intervalStartedAt += paused;
    if (const auto* work = std::get_if<FocusIntervalKind::Work>(&cycle.kind.value())) {
        cycle.kind = FocusIntervalKind::work(work->endsAt + paused);
    } else if (const auto* rest = std::get_if<FocusIntervalKind::Rest>(&cycle.kind.value())) {
        cycle.kind = FocusIntervalKind::rest(rest->endsAt + paused);
    }
    context_.published.focusCycle.set(std::move(cycle));
}

void LifecycleTick::tick() {
    context_.engine.noteTickCadence(context_.wallNow());
    context_.engine.syncSamplingActivity();
}

}  // namespace lumivex
