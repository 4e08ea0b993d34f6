#include "lumivex/engine/assembly/EngineAssembly.h"

#include "lumivex/engine/core/EngineContext.h"
#include "lumivex/engine/core/FocusCycleHooks.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/dispatch/EngineDispatch.h"
#include "lumivex/engine/focus/EngineFocusCycle.h"
#include "lumivex/engine/intake/EngineIntake.h"
#include "lumivex/engine/ladder/EngineLadder.h"
#include "lumivex/model/Intent.h"

namespace lumivex {

EngineAssembly::EngineAssembly(Environment environment) : intent_(environment.intent) {
    auto& desktop = environment.desktop;
    // The desktop's own page reader where it keeps one: one queue and one memory of the windows
    // read, whoever reads them.
    reader_ = desktop.pageReader;
    if (!reader_) {
        reader_ = std::make_shared<AccessibilityReader>(
            desktop.accessibility,
            desktop.queues.serial(std::string(AccessibilityReader::queueLabel)), desktop.loop);
    }

    IntakeServices intake;
    intake.detector = Detector::Services::make(desktop.loop, desktop.queues, desktop.workspace,
                                               desktop.capture, desktop.recognizer);
    intake.accessibilityReader = reader_;
    intake.advanceFocusCycleIfNeeded = [this](Date at) {
        if (focus_) focus_->runner().advanceFocusCycleIfNeeded(at);
    };
    intake.gatingModeID = [this] { return gatingModeID(); };

    // The engine makes its parts in this order: dispatcher, ladder, focus cycle, tick. The
    // dispatcher asks for the ladder's answers only after construction.
    Engine::Components components;
    components.dispatcher = [this, &queues = desktop.queues](EngineContext& context,
                                                             DispatchOutputs outputs) {
        auto dispatch = std::make_unique<EngineDispatch>(
            context, outputs,
            EngineDispatch::Services{
                .queues = queues,
                .ladder = [this]() -> DispatchLadderHooks* { return ladder_; },
            });
        dispatch_ = dispatch.get();
        return std::unique_ptr<InterventionDispatcher>(std::move(dispatch));
    };
    components.ladder = [this, calendar = environment.calendar](EngineContext& context,
                                                                VerdictOutputs outputs) {
        auto ladder = std::make_unique<EngineLadder>(
            context, outputs, [this] { return gatingModeID(); }, calendar);
        ladder_ = ladder.get();
        return std::unique_ptr<LadderHooks>(std::move(ladder));
    };
    components.focus = [this](EngineContext& context, FocusOutputs outputs) {
        auto focus = std::make_unique<EngineFocusCycle>(context, outputs);
        focus_ = focus.get();
        return std::unique_ptr<FocusCycleHooks>(std::move(focus));
    };
    components.tick = samplingTickFactory(std::move(intake));

    engine_ = std::make_unique<Engine>(Engine::Environment{
        .store = environment.store,
        .intent = environment.intent,
        .clock = std::move(environment.clock),
        .loop = desktop.loop,
        .workspace = *desktop.workspace,
        .accessibility = *desktop.accessibility,
        .processActivity = desktop.processActivity,
        .diagnostics = environment.diagnostics,
        .localizer = environment.localizer,
        .classifier = std::move(environment.classifier),
        .components = std::move(components),
    });
}

EngineAssembly::~EngineAssembly() = default;

std::optional<std::string> EngineAssembly::gatingModeID() const {
    // A running cycle's rest gates with its rest mode.
    if (focus_) return focus_->runner().gatingModeID();
    return intent_.activeModeID();
}

FocusCycleRunner& EngineAssembly::focusCycle() {
    return focus_->runner();
}

const FocusCycleRunner& EngineAssembly::focusCycle() const {
    return focus_->runner();
}

std::vector<InterventionEffect> EngineAssembly::endIntentionalUse() {
    return dispatch_->endIntentionalUse();
}

const AttentionLadder& EngineAssembly::ladder() const {
    return ladder_->ladder();
}

const EngineDispatch& EngineAssembly::dispatch() const {
    return *dispatch_;
}

}  // namespace lumivex
