#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/model/FocusCycleState.h"
#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// What the views observe. Observers are told before each change. The engine's components write
// these on the main loop; the tick and the intake write a value only when it changes.
struct EnginePublished {
    Published<AppState> state{AppState::idle};
    Published<std::string> lastLabel{std::string("\xE2\x80\x94")};  // an em dash
    Published<double> lastConfidence{0.0};
    Published<std::string> lastSource;
    Published<std::string> lastApp;
    Published<bool> classifierOK{false};
    Published<std::optional<std::string>> health;
    Published<bool> screenLocked{false};
    // Set through Engine::setInterval / setConfidenceFloor, which also store them.
    Published<double> interval;
    Published<double> confidenceFloor;
    Published<InterventionPhase> interventionPhase;
    Published<std::optional<IntentionalUseStatus>> intentionalUseStatus;
    Published<std::optional<HoldStatus>> holdStatus;
    // Every running hold, the latest end first (the first is `holdStatus`).
    Published<std::vector<HoldStatus>> holds;
    Published<CapabilitySnapshot> activeCapabilities;
    Published<std::optional<FocusCycleState>> focusCycle;
    Published<std::map<FocusBoundaryOffer::Kind, std::int64_t>> boundaryDraft;
    Published<std::optional<Date>> pausedUntil;
    // Told, inside the engine's step, each time the ladder keeps new evidence of a guarded
    // window, with the evidence's target. The evidence stands only until the next read starts,
    // and a sampling tick may start one before anything posted now gets to run.
    Signal<InterventionTarget> doorEvidenceKept;
};

}  // namespace lumivex
