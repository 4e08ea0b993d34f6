#pragma once

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/focus/FocusCycleRunner.h"

namespace lumivex {

// The focus cycle as the engine's component: a runner over the engine's clock, user defaults,
// event recording and the published cycle and drafts it writes. The lifecycle clears it at stop
// and shifts it when a pause ends.
class EngineFocusCycle final : public FocusCycleHooks {
  public:
    EngineFocusCycle(EngineContext& context, FocusOutputs outputs);

    FocusCycleRunner& runner() { return runner_; }
    const FocusCycleRunner& runner() const { return runner_; }

    void clearFocusCycle() override { runner_.clearFocusCycle(); }
    void shiftFocusCycle(TimeInterval paused) override { runner_.shiftFocusCycle(paused); }

  private:
    FocusCycleRunner runner_;
};

}  // namespace lumivex
