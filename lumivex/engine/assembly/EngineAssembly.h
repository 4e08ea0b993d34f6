#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/desktop/DesktopServices.h"
#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/EngineClassifier.h"
#include "lumivex/engine/focus/FocusCycleRunner.h"
#include "lumivex/history/BetaEvent.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/TextRecognizer.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"

namespace lumivex {

class BetaEventStore;

class Intent;

class AttentionLadder;
class EngineDispatch;
class EngineFocusCycle;
class EngineLadder;

// The one way to make the engine: the engine with its real parts (the attention ladder, the
// intervention dispatcher with Leave on the desktop, the focus cycle and the sampling tick over
// the observation intake), wired to each other explicitly. Made once by the application object
// after the event store and `Intent`; everything it is given must outlive it. Main loop only.
//
//     EngineAssembly assembly({.desktop = desktop, .store = store, .intent = intent,
//                              .classifier = classifier, .calendar = calendar,
//                              .localizer = localizer, .diagnostics = diagnostics});
//     assembly.setOnInterventionEffects([&](const auto& effects) { show(effects); });
//     auto seen = assembly.verdictRecorded().subscribe([&](const LadderVerdict& v) { ... });
//     assembly.engine().start();
class EngineAssembly {
  public:
    struct Environment {
        DesktopServices desktop;
        // Also gives the user defaults the engine's settings live in.
        BetaEventStore& store;
        Intent& intent;
        std::shared_ptr<EngineClassifier> classifier;
        // The days of the ladder's midnight reset and fuse.
        const Calendar& calendar;
        const Localizer& localizer;
        DiagnosticsLog& diagnostics;
        // The engine's notion of now for scheduling, restore and policy actions; the main loop's
        // wall clock when empty.
        std::function<Date()> clock = {};
    };

    // Makes the parts and the engine, which reads its settings and restores what the policy and
    // the ladder knew at the last quit. Starts nothing.
    explicit EngineAssembly(Environment environment);
    ~EngineAssembly();
    EngineAssembly(const EngineAssembly&) = delete;
    EngineAssembly& operator=(const EngineAssembly&) = delete;

    // The lifecycle and settings (start, stop, pause, resume, setInterval, ...).
    Engine& engine() { return *engine_; }
    const Engine& engine() const { return *engine_; }
    // What the views observe.
    const EnginePublished& published() const { return engine_->published(); }
    // Installed once; receives the policy's effect lists.
    void setOnInterventionEffects(Engine::EffectsHandler handler) {
        engine_->setOnInterventionEffects(std::move(handler));
    }

    // Every verdict handed to the ladder, before it acts on it.
    const Signal<LadderVerdict>& verdictRecorded() const { return engine_->verdictRecorded(); }
    // Every Always on sample checked, before the ladder decides on it.
    const Signal<AmbientSample>& ambientSampleChecked() const {
        return engine_->ambientSampleChecked();
    }
    // Every event recorded, after it is recorded.
    const Signal<BetaEvent>& eventRecorded() const { return engine_->eventRecorded(); }

    // The running focus cycle (start, skip, end, boundary offers).
    FocusCycleRunner& focusCycle();
    const FocusCycleRunner& focusCycle() const;
    // Ends the running grant early (the menu bar's "end now"); nothing without one.
    std::vector<InterventionEffect> endIntentionalUse();
    // The attention ladder's own queries (lumivex/engine/ladder/AttentionLadder.h).
    const AttentionLadder& ladder() const;
    // The intervention dispatcher's own queries: the deadlines it keeps and the last Leave on
    // the desktop (lumivex/engine/dispatch/EngineDispatch.h).
    const EngineDispatch& dispatch() const;

  private:
    std::optional<std::string> gatingModeID() const;

    Intent& intent_;
    std::shared_ptr<AccessibilityReader> reader_;
    // Made by the engine through the factories below, owned by it, wired here.
    EngineLadder* ladder_ = nullptr;
    EngineDispatch* dispatch_ = nullptr;
    EngineFocusCycle* focus_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

}  // namespace lumivex
