#include "lumivex/engine/dispatch/EngineDispatch.h"

namespace lumivex {

// Finds the ladder's answer operations when they are asked for: the component is made after
// the dispatcher, and only answers (after construction) reach it.
class EngineDispatch::LadderAnswers final : public DispatchLadderHooks {
  public:
    LadderAnswers(EngineContext& context, std::function<DispatchLadderHooks*()> given)
        : context_(context), given_(std::move(given)) {}

    std::optional<DoorEvidence> currentDoorEvidence(const InterventionTarget& target,
                                                    Date now) const override {
        if (auto* ladder = find()) return ladder->currentDoorEvidence(target, now);
        const auto& members = context_.members;
        const auto& evidence = members.ladder.doorEvidence;
        if (!evidence || evidence->target.rawValue != target.rawValue) return std::nullopt;
        const auto& observation = context_.observation;
        if (!observation.generation.isCurrent(evidence->generation)) return std::nullopt;
        if (const auto source = observation.sourcePid) {
            const auto front = context_.frontmostProcessID();
            if (!front || *front != *source) return std::nullopt;
        }
        const TimeInterval age = now - evidence->capturedAt;
        if (!(age >= DoorEvidence::kEarliestAge && age <= DoorEvidence::kLatestAge)) {
            return std::nullopt;
        }
        return evidence;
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

  private:
    DispatchLadderHooks* find() const {
        if (given_) return given_();
        return context_.engine.ladder().dispatchAnswers();
    }

    EngineContext& context_;
    std::function<DispatchLadderHooks*()> given_;
};

Engine::Factory<InterventionDispatcher> EngineDispatch::factory(Services services) {
    return [services = std::move(services)](EngineContext& context) {
        return std::make_unique<EngineDispatch>(context, services);
    };
}

EngineDispatch::EngineDispatch(EngineContext& context, Services services)
    : ladder_(std::make_unique<LadderAnswers>(context, std::move(services.ladder))),
      desktop_({context.workspace, services.scripting, context.accessibility, context.loop,
                services.queues.serial(kLeaveQueue), context.diagnostics,
                std::string(DesktopLeavePerformer::kOwnBundleIdentifier)}),
      leave_({desktop_, context.diagnostics, context.clock}),
      dispatcher_(environment(context, *ladder_, leave_)) {}

EngineDispatch::~EngineDispatch() = default;

EngineInterventionDispatcher::Environment EngineDispatch::environment(EngineContext& context,
                                                                      DispatchLadderHooks& ladder,
                                                                      LeavePerformer& leave) {
    auto& m = context.members;
    auto& p = context.published;
    return {
        .state = {m.interventionPolicy, m.ladder, m.interruptionApplication,
                  m.pendingOutcomeStateID, m.intentionalUseStateID, context.observation.sourcePid,
                  m.onInterventionEffects},
        .published = {p.interventionPhase, p.intentionalUseStatus, p.holdStatus},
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
