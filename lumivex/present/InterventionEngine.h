#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/engine/policy/HoldStatus.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPhase.h"
#include "lumivex/engine/policy/TabVerdict.h"
#include "lumivex/history/EventScope.h"
#include "lumivex/observation/InterventionTarget.h"
#include "lumivex/observation/TargetIdentity.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

// What the door and the intervention card need of the guard engine: its published intervention
// state, the one entry for the person's answers, and the ladder's keys. Main loop only.
class InterventionEngine {
  public:
    virtual ~InterventionEngine() = default;

    virtual const InterventionPhase& interventionPhase() const = 0;
    virtual const std::optional<IntentionalUseStatus>& intentionalUseStatus() const = 0;
    virtual const std::optional<HoldStatus>& holdStatus() const = 0;

    // Called with every new value the engine publishes, after it is stored, synchronously inside
    // the engine's step: observers that act on the engine post their work to the loop.
    [[nodiscard]] virtual Subscription observeInterventionPhase(
        std::function<void(const InterventionPhase&)> observer) = 0;
    [[nodiscard]] virtual Subscription observeIntentionalUse(
        std::function<void(const std::optional<IntentionalUseStatus>&)> observer) = 0;
    // Called, synchronously inside the engine's step, each time the engine keeps new evidence of
    // a guarded window, with its target. That evidence lets a door be drawn only until the next
    // read starts, which may happen before anything posted now runs: a door waiting to be drawn
    // asks at once.
    [[nodiscard]] virtual Subscription observeDoorEvidence(
        std::function<void(const InterventionTarget&)> observer) = 0;

    // Runs the action through the policy; the effects also reach the installed effects handler,
    // synchronously, before this returns.
    virtual std::vector<InterventionEffect> handleIntervention(
        const InterventionAction& action) = 0;
    // Ends the running grant now; empty when none runs.
    virtual std::vector<InterventionEffect> endIntentionalUse() = 0;

    // Whether the open door may be drawn now, or stay drawn when `alreadyVisible`: the guarded
    // window must still be in front.
    virtual bool mayPresentDoor(bool alreadyVisible) const = 0;

    // The ladder key of a target and the scope its events and rows carry.
    virtual std::string ambientKey(const InterventionTarget& target) const = 0;
    virtual EventScope ambientScope(const std::string& key) const = 0;
    // The grants at the door on a ladder key in its current day's window, which set what the
    // door's next Continue asks (`frictionFor`). The engine counts a door's grant as it takes it.
    virtual std::int64_t continueTypedTierCount(const std::string& key) const = 0;
    // The identity of the window the current door interrupts, as recorded when it was raised.
    virtual std::optional<TargetIdentity> interruptionIdentity() const = 0;
    // The same identity read where the engine keeps it, or, for an engine that keeps none to
    // read, from a copy made into `copy`; null without a door. Valid until the engine changes.
    virtual const TargetIdentity* interruptionIdentityInPlace(
        std::optional<TargetIdentity>& copy) const {
        copy = interruptionIdentity();
        return copy ? &*copy : nullptr;
    }
    // The open door is over a page of a held target that the person never left: the hold asks
    // before it closes that page. False for any other door.
    virtual bool doorOverPageNotLeft() const { return false; }
    // The name of an exact site or app rule, when one has that id.
    virtual std::optional<std::string> targetRuleName(const Uuid& ruleID) const = 0;
    // What Leave would do now to the guarded page's tab where it closes tabs by the browser's
    // close-tab key; none elsewhere. `done` comes on the main loop, possibly later.
    virtual void previewLeave(std::function<void(std::optional<TabVerdict>)> done) {
        done(std::nullopt);
    }
};

}  // namespace lumivex
