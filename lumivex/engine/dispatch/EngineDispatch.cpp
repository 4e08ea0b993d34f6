#include "lumivex/engine/dispatch/EngineDispatch.h"

#include "lumivex/model/Intent.h"
#include "lumivex/observation/BrowserTable.h"
#include "lumivex/platform/text/Host.h"

namespace lumivex {

// Finds the ladder's answer operations when they are asked for: the component is made after
// the dispatcher, and only steps (after construction) reach it. A ladder without them keeps no
// door evidence and no bookkeeping.
class EngineDispatch::LadderAnswers final : public DispatchLadderHooks {
  public:
    LadderAnswers(Engine& engine, std::function<DispatchLadderHooks*()> given)
        : engine_(engine), given_(std::move(given)) {}

    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const override {
        if (auto* ladder = find()) return ladder->currentDoorEvidence(target, now);
        return std::nullopt;
    }
    void beforeStep(const InterventionAction& action, std::uint64_t generation) override {
        if (auto* ladder = find()) ladder->beforeStep(action, generation);
    }
    void afterStep(const InterventionAction& action, const std::vector<InterventionEffect>& effects,
                   const std::optional<IntentionalUseSession>& grantBefore, Date at) override {
        if (auto* ladder = find()) ladder->afterStep(action, effects, grantBefore, at);
    }
    std::set<std::string> hostsObserved(const InterventionTarget& target, Date at) override {
        if (auto* ladder = find()) return ladder->hostsObserved(target, at);
        return {};
    }
    void resolveDoorOnLeave(const InterventionTarget& target) override {
        if (auto* ladder = find()) ladder->resolveDoorOnLeave(target);
    }
    void resolveDoorOnContinue(const InterventionTarget& target) override {
        if (auto* ladder = find()) ladder->resolveDoorOnContinue(target);
    }
    void rollBackForWrongCall(const InterventionTarget& target, Date at) override {
        if (auto* ladder = find()) ladder->rollBackForWrongCall(target, at);
    }
    void endDoorOffItsPage(const std::string& why, Date at) override {
        if (auto* ladder = find()) ladder->endDoorOffItsPage(why, at);
    }

  private:
    DispatchLadderHooks* find() const {
        if (given_) return given_();
        return engine_.ladder().dispatchAnswers();
    }

    Engine& engine_;
    std::function<DispatchLadderHooks*()> given_;
};

Engine::Factory<InterventionDispatcher> EngineDispatch::factory(Services services) {
    return [services = std::move(services)](EngineContext& context, DispatchOutputs outputs) {
        return std::make_unique<EngineDispatch>(context, outputs, services);
    };
}

EngineDispatch::EngineDispatch(EngineContext& context, DispatchOutputs outputs, Services services)
    : InterventionDispatcher(outputs),
      clock_(context.clock),
      ladder_(std::make_unique<LadderAnswers>(context.engine, std::move(services.ladder))),
      desktop_({context.workspace, context.accessibility, context.loop,
                services.queues.serial(kLeaveQueue), context.diagnostics,
                std::string(DesktopLeavePerformer::kOwnBundleIdentifier)}),
      leave_({desktop_, context.diagnostics, context.clock}),
      dispatcher_(environment(context, outputs, state(), *ladder_, leave_)) {}

EngineDispatch::~EngineDispatch() = default;

void EngineDispatch::previewLeave(std::function<void(std::optional<TabVerdict>)> done) {
    const auto& held = interruptionApplication();
    const auto browser =
        held ? Detector::browserName(held->identity.bundleIdentifier) : std::nullopt;
    if (!held || !held->identity.pid || !browser || !desktop_.closesTabsByKey()) {
        done(std::nullopt);
        return;
    }
    const GuardedPage page{
        held->identity.host ? Detector::hostOf(*held->identity.host) : std::nullopt, held->page,
        held->leftOn};
    desktop_.previewTabLeave(
        *held->identity.pid, page,
        [this, done = std::move(done), raised = *held](TabVerdict verdict) {
            // The door follows its page: once the page it was raised on is no longer shown, the
            // door ends and the page now in front is judged on its own.
            const auto* choice = policy().phase.choice();
            const auto& now = interruptionApplication();
            if ((verdict == TabVerdict::pageChanged || verdict == TabVerdict::noWindow) && choice &&
                choice->surface == InterventionPresentationSurface::door &&
                choice->target.rawValue == raised.target.rawValue && now && *now == raised) {
                ladder_->endDoorOffItsPage(verdict == TabVerdict::noWindow
                                               ? "its page's window closed"
                                               : "the browser shows another page",
                                           clock_());
            }
            done(verdict);
        });
}

EngineInterventionDispatcher::Environment EngineDispatch::environment(EngineContext& context,
                                                                      DispatchOutputs outputs,
                                                                      State& state,
                                                                      DispatchLadderHooks& ladder,
                                                                      LeavePerformer& leave) {
    return {
        .state = {state.policy, state.interruptionApplication, state.pendingOutcomeStateID,
                  state.intentionalUseStateID, context.observation.sourcePid,
                  state.onInterventionEffects},
        .published = outputs,
        .store = context.store,
        .ruleKind = [&intent =
                         context.intent](const Uuid& id) { return intent.targetRuleKind(id); },
        .clock = context.clock,
        .observationGeneration = [&o = context.observation] { return o.generation.current; },
        .scheduler = context.intentionalUseScheduler,
        .ladder = ladder,
        .leave = leave,
        .diagnostics = context.diagnostics,
        .wake = &context.workspace.screensDidWake,
    };
}

}  // namespace lumivex
