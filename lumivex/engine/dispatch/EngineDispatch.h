#pragma once

#include <functional>
#include <memory>

#include "lumivex/engine/core/DispatchLadderHooks.h"
#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/engine/dispatch/EngineInterventionDispatcher.h"
#include "lumivex/engine/dispatch/LeaveDesktop.h"
#include "lumivex/platform/loop/WorkQueue.h"

namespace lumivex {

// The engine's intervention dispatcher over the engine's own state: the dispatcher with its
// events, rows and deadlines, and Leave on the desktop through the workspace and Accessibility. Its
// deadlines are checked again whenever the screens wake.
class EngineDispatch final : public InterventionDispatcher {
  public:
    struct Services {
        WorkQueues& queues;
        // The ladder's answer operations. When empty, the engine's ladder component is used if it
        // offers them; otherwise no door evidence is current and no bookkeeping is kept.
        std::function<DispatchLadderHooks*()> ladder = {};
    };

    // The queue Leave's window-system and accessibility calls run on.
    static constexpr const char* kLeaveQueue = "lumivex.leave";

    // For `Engine::Components::dispatcher`.
    static Engine::Factory<InterventionDispatcher> factory(Services services);

    EngineDispatch(EngineContext& context, DispatchOutputs outputs, Services services);
    ~EngineDispatch() override;

    EngineInterventionDispatcher& dispatcher() { return dispatcher_; }
    const EngineInterventionDispatcher& dispatcher() const { return dispatcher_; }
    const DesktopLeavePerformer& leave() const { return leave_; }
    // Ends the running grant early (the menu bar's "end now"); nothing without one.
    std::vector<InterventionEffect> endIntentionalUse() { return dispatcher_.endIntentionalUse(); }

    Effects handleIntervention(const InterventionAction& action) override {
        return dispatcher_.handleIntervention(action);
    }
    void persistEffects(const std::vector<InterventionEffect>& effects,
                        std::uint64_t generation) override {
        dispatcher_.persistEffects(effects, generation);
    }
    void syncPendingOutcome(const std::optional<OutcomeTracker::Snapshot>& snapshot) override {
        dispatcher_.syncPendingOutcome(snapshot);
    }
    void syncIntentionalUse(const std::optional<IntentionalUseSession>& session) override {
        dispatcher_.syncIntentionalUse(session);
    }
    void syncLeaveHolds(const InterventionPolicy::TargetDates& holds) override {
        dispatcher_.syncLeaveHolds(holds);
    }
    void syncIntentionalUseDeadline() override { dispatcher_.syncIntentionalUseDeadline(); }
    void syncHoldDeadline() override { dispatcher_.syncHoldDeadline(); }
    void applyMacEffects(const std::vector<InterventionEffect>& effects) override {
        dispatcher_.applyMacEffects(effects);
    }
    void previewLeave(std::function<void(std::optional<TabVerdict>)> done) override;
    bool leaveUnderWay(Date now) const override { return leave_.underWay(now); }
    bool leaveHidWindow(std::int32_t pid, std::uint32_t window) const override {
        return leave_.hidWindow(pid, window);
    }
    std::optional<DoorEvidence> heldPageShownAgain(std::int32_t pid,
                                                   const Workspace::FrontTab& front,
                                                   Date now) const override {
        return dispatcher_.heldPageShownAgain(pid, front, now);
    }
    bool closeAwaitsAnswer(const InterventionTarget& target) const override {
        return dispatcher_.closeAwaitsAnswer(target);
    }
    std::int64_t continueTypedTierCount(const std::string& key, Date now) const override {
        return dispatcher_.continueTypedTierCount(key, now);
    }
    ContinueClocks continueClocks() const override { return dispatcher_.continueClocks(); }
    void carryContinueClocks(const ContinueClocks& clocks) override {
        dispatcher_.carryContinueClocks(clocks);
    }

  private:
    class LadderAnswers;

    static EngineInterventionDispatcher::Environment environment(EngineContext& context,
                                                                 DispatchOutputs outputs,
                                                                 State& state,
                                                                 DispatchLadderHooks& ladder,
                                                                 LeavePerformer& leave);

    std::function<Date()> clock_;  // the engine's
    std::unique_ptr<LadderAnswers> ladder_;
    LeaveDesktop desktop_;
    DesktopLeavePerformer leave_;
    EngineInterventionDispatcher dispatcher_;
};

}  // namespace lumivex
