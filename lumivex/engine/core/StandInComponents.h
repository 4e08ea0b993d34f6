#pragma once

#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/engine/ladder/LadderRows.h"

namespace lumivex {

// The ladder until the attention ladder is given: verdicts change nothing; suspending attention
// forgets the door evidence and the last sample of every run.
class InertLadderHooks final : public LadderHooks {
  public:
    explicit InertLadderHooks(EngineContext& context) : context_(context) {}
    void record(const LadderVerdict&) override {}
    std::string ambientCheck(const AmbientSample&) override { return {}; }
    void advanceAmbientLadder(Date) override {}
    void suspendAttentionRuns() override { context_.members.ladder.suspendAttentionRuns(); }
    void forgetDoorEvidence() override { context_.members.ladder.doorEvidence.reset(); }
    void historyDeleted(const std::set<StoredScopedState::Kind>& kinds) override {
        LadderRows::forgetDeleted(context_.members.ladder, kinds);
    }
    void restoreStoredRows(Date now) override {
        LadderRows(context_.store)
            .restore(
                context_.members.ladder,
                [&intent = context_.intent](const Uuid& id) { return intent.targetRuleKind(id); },
                now);
    }

  private:
    EngineContext& context_;
};

// The focus cycle's lifecycle steps on the published cycle alone, without storing it.
class BasicFocusCycleHooks final : public FocusCycleHooks {
  public:
    explicit BasicFocusCycleHooks(EngineContext& context) : context_(context) {}
    void clearFocusCycle() override;
    void shiftFocusCycle(TimeInterval paused) override;

  private:
    EngineContext& context_;
};

// The timer's work that the lifecycle owns: the cadence note and the process activity.
class LifecycleTick final : public SamplingTick {
  public:
    explicit LifecycleTick(EngineContext& context) : context_(context) {}
    void tick() override;

  private:
    EngineContext& context_;
};

}  // namespace lumivex
