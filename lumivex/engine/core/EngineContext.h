#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "lumivex/engine/core/EngineClassifier.h"
#include "lumivex/engine/core/EnginePublished.h"
#include "lumivex/engine/core/IntentionalUseDeadline.h"
#include "lumivex/engine/core/ObservationState.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

class BetaEventStore;
class Intent;

class Engine;

// What the engine hands its components when it makes them: its public operations, its published
// values, the shared observation state and its services. Every reference lives as long as the
// engine.
struct EngineContext {
    Engine& engine;
    // Read only: a part writes its own values through the outputs it is made with.
    const EnginePublished& published;
    // Shared by the intake, the lifecycle, the ladder and the dispatcher.
    ObservationState& observation;
    BetaEventStore& store;
    Intent& intent;
    EngineClassifier& classifier;
    MainLoop& loop;
    Workspace& workspace;
    Accessibility& accessibility;
    DiagnosticsLog& diagnostics;
    const Localizer& localizer;
    // The engine's clock: scheduling, restore and policy actions.
    std::function<Date()> clock;
    // The frontmost application's process id, none without one.
    std::function<std::optional<std::int32_t>()> frontmostProcessID;
    IntentionalUseScheduler intentionalUseScheduler;

    // The wall clock: the tick's cadence, the ladder advance, screen reads and capture times.
    Date wallNow() const { return loop.now(); }
};

}  // namespace lumivex
