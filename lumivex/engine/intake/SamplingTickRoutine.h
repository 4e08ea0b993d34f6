#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/engine/core/LadderHooks.h"
#include "lumivex/engine/core/SamplingTick.h"
#include "lumivex/engine/intake/FrontmostRouting.h"
#include "lumivex/engine/intake/ObservationIntake.h"

namespace lumivex {

class BetaEventStore;

// What one tick needs besides the intake's environment.
struct TickEnvironment {
    BetaEventStore& store;
    // Notes the tick at the wall-clock time (a late tick is logged).
    std::function<void(Date)> noteTickCadence;
    // Brings the process activity in line; true when it is held afterwards.
    std::function<bool()> syncSamplingActivity;
    // Moves a running focus cycle on to the engine's clock; nothing when empty.
    std::function<void(Date)> advanceFocusCycleIfNeeded = {};
    // One step of the attention ladder at the wall-clock time.
    std::function<void(Date)> advanceAmbientLadder;
    // The Always on decision for one sample.
    std::function<std::string(const AmbientSample&)> ambientCheck;
};

// One fire of the engine's repeating timer: the bookkeeping every tick does (Accessibility trust,
// cadence, process activity and the guarded day, the focus cycle, due Always on turn-offs), then,
// while sampling is permitted, the ladder's step and one look at the frontmost application, routed
// to nothing, its exact app rule, or the observation intake. Main loop only.
class SamplingTickRoutine final : public SamplingTick {
  public:
    SamplingTickRoutine(IntakeEnvironment intake, TickEnvironment tick);

    void tick() override;

    ObservationIntake& intake() { return *intake_; }
    const ObservationIntake& intake() const { return *intake_; }

  private:
    const IntakeEnvironment& env() const { return intake_->environment(); }
    void syncAccessibilityTrust();
    void recordDueAmbientOffs();
    void ignoreFrontmost(const std::optional<std::string>& bundleIdentifier,
                         const std::string& name);
    void observeExactApp(const std::optional<RunningApplication>& front, const std::string& name,
                         const std::string& bundleIdentifier, const Uuid& ruleID);
    void observeFrontmost(const std::optional<RunningApplication>& front, const std::string& name,
                          const std::optional<std::string>& bundleIdentifier, Date now);

    TickEnvironment tick_;
    std::unique_ptr<ObservationIntake> intake_;
};

}  // namespace lumivex
