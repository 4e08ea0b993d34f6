#pragma once

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/core/PartOutputs.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/engine/ladder/LadderMemoryOwner.h"
#include "lumivex/engine/ladder/LadderRows.h"

namespace lumivex {

// Stand-ins for the engine's parts, for tests that make an engine without its assembly and look
// at the core alone.

// The ladder without the attention ladder: verdicts change nothing and no door is
// answered; it keeps the ladder's memory that the dispatcher's step bookkeeping writes, so that
// door evidence is judged as the attention ladder judges it.
class InertLadderHooks final : public LadderHooks, public LadderMemoryOwner {
  public:
    // Publishes no verdict: the outputs are not kept.
    InertLadderHooks(EngineContext& context, VerdictOutputs);

    // LadderHooks
    void record(const LadderVerdict&) override {}
    std::string ambientCheck(const AmbientSample&) override { return {}; }
    void advanceAmbientLadder(Date) override {}
    void suspendAttentionRuns() override { memory().suspendAttentionRuns(); }
    void forgetDoorEvidence() override { memory().doorEvidence.reset(); }
    void historyDeleted(const std::set<StoredScopedState::Kind>& kinds) override {
        LadderRows::forgetDeleted(memory(), kinds);
    }
    void restoreStoredRows(Date now) override;
    DispatchLadderHooks* dispatchAnswers() override { return this; }

    // DispatchLadderHooks
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const override;
    void resolveDoorOnLeave(const InterventionTarget&) override {}
    void resolveDoorOnContinue(const InterventionTarget&) override {}
    void rollBackForWrongCall(const InterventionTarget&, Date) override {}

  private:
    EngineContext& context_;
};

// The focus cycle's lifecycle steps on the published cycle alone, without storing it.
class BasicFocusCycleHooks final : public FocusCycleHooks {
  public:
    explicit BasicFocusCycleHooks(EngineContext&, FocusOutputs outputs) : outputs_(outputs) {}
    void clearFocusCycle() override;
    void shiftFocusCycle(TimeInterval paused) override;

  private:
    FocusOutputs outputs_;
};

// The timer's work that the lifecycle owns: the cadence note and the process activity.
class LifecycleTick final : public SamplingTick {
  public:
    explicit LifecycleTick(EngineContext& context) : context_(context) {}
    void tick() override;

  private:
    EngineContext& context_;
};

// Every part as a stand-in: the dispatcher steps the policy alone (DirectInterventionDispatcher),
// the ladder is inert, the focus cycle is not stored and the tick only keeps its cadence. A test
// replaces the parts it looks into.
Engine::Components standInComponents();

}  // namespace lumivex
