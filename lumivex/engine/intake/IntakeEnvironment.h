#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/engine/core/EngineClassifier.h"
#include "lumivex/engine/core/EnginePublished.h"
#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/core/ObservationState.h"
#include "lumivex/engine/core/PartOutputs.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/observation/DetectorServices.h"
#include "lumivex/observation/FocusedWindowRead.h"
#include "lumivex/observation/ObservationLifecycle.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Accessibility.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

class Intent;

// Everything the observation intake needs from the engine and the desktop, given explicitly so
// the intake can be made and tested without the whole engine. The references live as long as the
// intake. Main loop only.
struct IntakeEnvironment {
    using Readout = AccessibilityReader::Readout;
    using ReadoutDone = std::function<void(std::optional<Readout>)>;

    // ---- The engine's state ----
    // Read only; the tick writes the values in `outputs`.
    const EnginePublished& published;
    TickOutputs outputs;
    // Shared with the lifecycle and the ladder: the intake opens generations and stamps reads.
    ObservationState& observation;
    // Read only: the policy's outcome window and grant, and the lifecycle's capability snapshot.
    const InterventionPolicy& policy;
    const ObservationLifecycle& lifecycle;
    Intent& intent;
    EngineClassifier& classifier;

    // ---- Services ----
    MainLoop& loop;  // posts and the wall clock
    Workspace& workspace;
    Accessibility& accessibility;  // the trust check
    DiagnosticsLog& diagnostics;   // the diagnostics line log
    // The detector's reads: captures and recognition, the tables.
    Detector::Services detector;
    // Reads the focused window of a process through Accessibility; answers on the main loop.
    std::function<void(std::int32_t pid, ReadoutDone done)> readAccessibility;
    // Captures and recognises the focused window; the detector's capture when empty.
    std::function<void(std::optional<Detector::BrowserWindowHint>, Detector::TextCompletion)>
        focusedWindowText = {};
    // Whether this process may capture the screen now (the capture service's preflight).
    std::function<bool()> screenCapturePreflight = {};

    // ---- The engine's operations ----
    // The engine's clock (scheduling and policy actions); the wall clock is `loop.now()`.
    std::function<Date()> clock;
    std::function<std::optional<std::int32_t>()> frontmostProcessID;
    std::function<void(const InterventionAction&)> handleIntervention;
    // The single entry for a verdict (the attention ladder's intake).
    std::function<void(const LadderVerdict&)> record;
    // What was observed no longer stands: the ladder forgets its door evidence.
    std::function<void()> forgetDoorEvidence;
    std::function<void(const CapabilitySnapshot&)> updateCapabilities;
    std::function<void(std::optional<std::int32_t>, Date)> handleFrontmostApplicationChange;
    std::function<bool()> samplingPermitted;
    // Stores the confidence floor as the published value and the setting.
    std::function<void(double)> setConfidenceFloor;
    // Whether a page's address alone settles it, so that its text is not waited for: the
    // ladder's answer (`LadderHooks::settledByAddress`). When empty, the exact rules as they stand
    // while no Focus is watched.
    std::function<bool(std::string_view host, const std::optional<std::string>& bundleIdentifier)>
        settledByAddress = {};
    // The mode whose categories guard now (the active mode, or the rest mode during a rest);
    // none when the running Focus names none. The active mode's id when empty.
    std::function<std::optional<std::string>()> gatingModeID = {};

    Date wallNow() const { return loop.now(); }
};

}  // namespace lumivex
