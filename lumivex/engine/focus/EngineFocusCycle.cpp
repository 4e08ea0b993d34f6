#include "lumivex/engine/focus/EngineFocusCycle.h"
#include "lumivex/history/BetaEventStore.h"

namespace lumivex {

EngineFocusCycle::EngineFocusCycle(EngineContext& context, FocusOutputs outputs)
    : runner_(FocusCycleRunner::Dependencies{
          context.clock,
          context.store.preferences(),
          context.intent,
          [&engine = context.engine](BetaEventKind kind, BetaEventSource source,
                                     std::optional<BetaEventOutcome> outcome) {
              engine.recordEngineEvent(kind, source, outcome);
          },
          outputs.focusCycle,
          outputs.boundaryDraft,
      }) {}

}  // namespace lumivex
