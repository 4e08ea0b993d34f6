#pragma once

#include "lumivex/engine/core/DispatchLadderHooks.h"
#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/ladder/AttentionLadder.h"
#include "lumivex/engine/ladder/LadderMemoryOwner.h"

namespace lumivex {

// The attention ladder as the engine's ladder component: the intake's verdicts, the tick's
// advance and Always on check, and the dispatcher's step bookkeeping and answer operations. It
// owns the ladder's memory; it reads the policy through the engine's dispatcher. Main loop only.
class EngineLadder final : public LadderHooks, public LadderMemoryOwner {
  public:
    // The mode that gates the running Focus now; none: no Focus category or rule is guarded.
    using GatingMode = std::function<std::optional<std::string>()>;

    // For `Engine::Components::ladder`. Without `gatingModeID` the active mode gates (give the
    // same function the sampling tick is given, so that a cycle's rest uses its rest mode).
    static Engine::Factory<LadderHooks> factory(GatingMode gatingModeID = {});

    // `calendar` gives the days of the midnight reset and fuse (the system's zone by default).
    EngineLadder(EngineContext& context, VerdictOutputs outputs, GatingMode gatingModeID = {},
                 Calendar calendar = Calendar());

    AttentionLadder& ladder() { return ladder_; }
    const AttentionLadder& ladder() const { return ladder_; }
    DispatchLadderHooks* dispatchAnswers() override { return this; }

    // LadderHooks
    void record(const LadderVerdict& verdict) override;
    std::string ambientCheck(const AmbientSample& sample) override;
    void advanceAmbientLadder(Date at) override { ladder_.advanceAmbientLadder(at); }
    void suspendAttentionRuns() override { ladder_.suspendAttentionRuns(); }
    // Reads the policy's own phase, not the published copy.
    bool mayPresentDoor(bool alreadyVisible) const override;
    void forgetDoorEvidence() override { memory().doorEvidence.reset(); }
    void historyDeleted(const std::set<StoredScopedState::Kind>& kinds) override {
        LadderRows::forgetDeleted(memory(), kinds);
    }
    void restoreStoredRows(Date now) override { ladder_.restoreStoredRows(now); }
    void frontmostChanged(std::optional<std::int32_t> pid, Date at) override {
        ladder_.frontmostChanged(pid, at);
    }
    bool settledByAddress(std::string_view host,
                          const std::optional<std::string>& bundleIdentifier) const override {
        return ladder_.settledByAddress(host, bundleIdentifier);
    }

    // DispatchLadderHooks
    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const override {
        return ladder_.currentDoorEvidence(target, now);
    }
    void resolveDoorOnLeave(const InterventionTarget& target) override {
        ladder_.resolveDoorOnLeave(target);
    }
    void resolveDoorOnContinue(const InterventionTarget& target) override {
        ladder_.resolveDoorOnContinue(target);
    }
    void rollBackForWrongCall(const InterventionTarget& target, Date at) override {
        ladder_.rollBackForWrongCall(target, at);
    }
    void endDoorOffItsPage(const std::string& why, Date at) override {
        ladder_.endDoorOffItsPage(why, at);
    }

  private:
    // What tells one kept evidence from the next.
    struct EvidenceStamp {
        std::uint64_t generation = 0;
        Date capturedAt;
        bool operator==(const EvidenceStamp&) const = default;
    };
    std::optional<EvidenceStamp> evidenceStamp() const;
    // Tells the published values' observers when the ladder kept new evidence since `before`.
    void announceEvidence(const std::optional<EvidenceStamp>& before);

    // The engine's dispatch as the ladder reaches it.
    class Dispatch final : public LadderDispatcher {
      public:
        explicit Dispatch(Engine& engine) : engine_(engine) {}
        void handleIntervention(const InterventionAction& action) override {
            engine_.handleIntervention(action);
        }
        const InterventionPolicy& interventionPolicy() const override {
            return engine_.dispatcher().policy();
        }
        const std::optional<DoorEvidence>& interruptionApplication() const override {
            return engine_.dispatcher().interruptionApplication();
        }
        void setInterruptionApplication(const std::optional<DoorEvidence>& evidence) override {
            engine_.dispatcher().setInterruptionApplication(evidence);
        }
        void setInterruptionApplication(const DoorEvidence& evidence) override {
            engine_.dispatcher().setInterruptionApplication(evidence);
        }
        bool closeAwaitsAnswer(const InterventionTarget& target) const override {
            return engine_.dispatcher().closeAwaitsAnswer(target);
        }
        bool leaveHidWindow(std::int32_t pid, std::uint32_t window) const override {
            return engine_.dispatcher().leaveHidWindow(pid, window);
        }
        bool leaveUnderWay(Date now) const override {
            return engine_.dispatcher().leaveUnderWay(now);
        }
        std::optional<DoorEvidence> heldPageShownAgain(std::int32_t pid,
                                                       const Workspace::FrontTab& front,
                                                       Date now) const override {
            return engine_.dispatcher().heldPageShownAgain(pid, front, now);
        }

      private:
        Engine& engine_;
    };

    EngineContext& context_;
    Dispatch dispatch_;
    // The days of the ladder's midnight reset and fuse.
    Calendar calendar_;
    AttentionLadder ladder_;
};

}  // namespace lumivex
