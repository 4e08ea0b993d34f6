#include "lumivex/engine/intake/EngineIntake.h"

#include "lumivex/engine/core/InterventionDispatcher.h"

namespace lumivex {

IntakeEnvironment intakeEnvironment(EngineContext& context, TickOutputs outputs,
                                    const IntakeServices& services) {
    Engine& engine = context.engine;
    Detector::Services detector = services.detector;
    if (!detector.observationLogSink) {
        detector.observationLogSink = [&log = context.diagnostics](const std::string& line) {
            log.append(line);
        };
    }
    std::function<void(std::int32_t, IntakeEnvironment::ReadoutDone)> readAccessibility;
    if (services.accessibilityReader) {
        readAccessibility = [reader = services.accessibilityReader](
                                std::int32_t pid, IntakeEnvironment::ReadoutDone done) {
            reader->read(pid, std::move(done));
        };
    } else {
        // Without a reader every read answers as an untrusted one does: nothing.
        readAccessibility = [&loop = context.loop](std::int32_t,
                                                   IntakeEnvironment::ReadoutDone done) {
            loop.post([done = std::move(done)] { done(std::nullopt); });
        };
    }
    return IntakeEnvironment{
        .published = context.published,
        .outputs = outputs,
        .observation = context.observation,
        .policy = engine.dispatcher().policy(),
        .lifecycle = engine.observationLifecycle(),
        .intent = context.intent,
        .classifier = context.classifier,
        .loop = context.loop,
        .workspace = context.workspace,
        .accessibility = context.accessibility,
        .diagnostics = context.diagnostics,
        .detector = std::move(detector),
        .readAccessibility = std::move(readAccessibility),
        .focusedWindowText = services.focusedWindowText,
        .screenCapturePreflight = {},
        .clock = context.clock,
        .frontmostProcessID = context.frontmostProcessID,
        .handleIntervention =
            [&engine](const InterventionAction& action) { engine.handleIntervention(action); },
        .record = [&engine](const LadderVerdict& verdict) { engine.record(verdict); },
        .forgetDoorEvidence = [&engine] { engine.forgetDoorEvidence(); },
        .updateCapabilities =
            [&engine](const CapabilitySnapshot& snapshot) { engine.updateCapabilities(snapshot); },
        .handleFrontmostApplicationChange =
            [&engine](std::optional<std::int32_t> pid, Date at) {
                engine.handleFrontmostApplicationChange(pid, at);
            },
        .samplingPermitted = [&engine] { return engine.samplingPermitted(); },
        .setConfidenceFloor = [&engine](double floor) { engine.setConfidenceFloor(floor); },
        .settledByAddress =
            [&engine](std::string_view host, const std::optional<std::string>& bundleIdentifier) {
                return engine.ladder().settledByAddress(host, bundleIdentifier);
            },
        .gatingModeID = services.gatingModeID,
    };
}

Engine::Factory<SamplingTick> samplingTickFactory(IntakeServices services) {
    return [services = std::move(services)](EngineContext& context, TickOutputs outputs) {
        Engine& engine = context.engine;
        TickEnvironment tick{
            .store = context.store,
            .noteTickCadence = [&engine](Date at) { engine.noteTickCadence(at); },
            .syncSamplingActivity = [&engine] { return engine.syncSamplingActivity(); },
            .advanceFocusCycleIfNeeded = services.advanceFocusCycleIfNeeded,
            .advanceAmbientLadder =
                [&engine](Date at) { engine.ladder().advanceAmbientLadder(at); },
            .ambientCheck =
                [&engine](const AmbientSample& sample) { return engine.ambientCheck(sample); },
        };
        return std::make_unique<SamplingTickRoutine>(intakeEnvironment(context, outputs, services),
                                                     std::move(tick));
    };
}

}  // namespace lumivex
