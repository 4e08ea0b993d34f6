#include "lumivex/engine/ladder/EngineLadder.h"
#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

Engine::Factory<LadderHooks> EngineLadder::factory(GatingMode gatingModeID) {
    return
        [gatingModeID = std::move(gatingModeID)](EngineContext& context, VerdictOutputs outputs) {
            return std::make_unique<EngineLadder>(context, outputs, gatingModeID);
        };
}

EngineLadder::EngineLadder(EngineContext& context, VerdictOutputs outputs, GatingMode gatingModeID,
                           Calendar calendar)
    : LadderMemoryOwner(
          [&intent = context.intent](const Uuid& id) { return intent.targetRuleKind(id); }),
      context_(context),
      dispatch_(context.engine),
      calendar_(std::move(calendar)),
      ladder_(AttentionLadder::Environment{
          .memory = memory(),
          .store = context.store,
          .intent = context.intent,
          .dispatcher = dispatch_,
          .calendar = calendar_,
          .clock = context.clock,
          .interval = [&context] { return context.published.interval.get(); },
          .observationGeneration = [&context] { return context.observation.generation.current; },
          .observationSourcePid = [&context] { return context.observation.sourcePid; },
          .frontmostProcessID = context.frontmostProcessID,
          .watching = [&context] { return context.published.state.get() == AppState::watching; },
          .ambientArmed = [&context] { return context.engine.ambientArmed(); },
          .confidenceFloor = [&context] { return context.published.confidenceFloor.get(); },
          .gatingModeID = gatingModeID ? std::move(gatingModeID)
                                       : GatingMode([&context]() -> std::optional<std::string> {
                                             return context.intent.activeModeID();
                                         }),
          .diagnostics = &context.diagnostics,
          .workspace = &context.workspace,
          .publishVerdict =
              [outputs](const std::string& label, double conf, const std::string& source,
                        const std::string& app) { outputs.publish(label, conf, source, app); },
      }) {}

std::optional<EngineLadder::EvidenceStamp> EngineLadder::evidenceStamp() const {
    const auto& evidence = memory().doorEvidence;
    if (!evidence) return std::nullopt;
    return EvidenceStamp{evidence->generation, evidence->capturedAt};
}

void EngineLadder::announceEvidence(const std::optional<EvidenceStamp>& before) {
    const auto& evidence = memory().doorEvidence;
    if (!evidence || evidenceStamp() == before) return;
    const InterventionTarget target = evidence->target;
    context_.published.doorEvidenceKept.emit(target);
}

std::string EngineLadder::ambientCheck(const AmbientSample& sample) {
    const auto before = evidenceStamp();
    std::string label = ladder_.ambientCheck(sample);
    announceEvidence(before);
    return label;
}

void EngineLadder::record(const LadderVerdict& verdict) {
    auto& observation = context_.observation;
    if (verdict.generation) {
        if (!observation.generation.isCurrent(*verdict.generation)) return;
        if (observation.sourcePid) {
            const auto front = context_.frontmostProcessID();
            if (!front || *front != *observation.sourcePid) {
                context_.engine.handleFrontmostApplicationChange(front, context_.clock());
                return;
            }
        }
    }
    observation.screenReadInFlightUntil.reset();
    const auto before = evidenceStamp();
    ladder_.record(verdict);
    announceEvidence(before);
}

bool EngineLadder::mayPresentDoor(bool alreadyVisible) const {
    const auto* choice = context_.engine.dispatcher().policy().phase.choice();
    if (!choice || choice->surface != InterventionPresentationSurface::door) return false;
    // A door over a held target comes with the hold putting the target away again: it is not
    // drawn while that is under way (bounded), and is drawn once the target is put away.
    if (!alreadyVisible && choice->heldUntil &&
        context_.engine.dispatcher().leaveUnderWay(context_.clock())) {
        return false;
    }
    return ladder_.doorPresentationEligible(choice->target, context_.clock(),
                                            context_.frontmostProcessID(),
                                            context_.workspace.ownProcessID(), alreadyVisible);
}

}  // namespace lumivex
