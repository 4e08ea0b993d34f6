#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPolicy.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Replays a script of actions through a policy and writes the effects out as text, so tests
// can state a whole exchange in a few readable lines. Times are seconds after a base date,
// written "@N" (N may be negative or fractional). One action per line; "#" starts a comment.
//
//   observationGenerationChanged 3
//   observationPaused @10
//   sustainedMatch Adult @0 [surface=door|dadi|notch] [mode=live|rehearsal]
//                           [reason=firstContact|recentContact:N]
//   leave [TARGET] @10
//   continueIntentionally "reason" @10 for=600
//   wrongCall @10        manualRecovery @10        timeAdvanced @900
//   observation TARGET present|absent|unknown captured=@5 @7 [generation=N]
//   targetReturned TARGET captured=@5 @6
//   intentionalUseEnded TARGET @10
//   endGuard @10         historyDeleted @10
//   interruptionApplicationUnavailable
//   recoveryFinished
//
// Targets with blanks are written in double quotes ("Social Media"). Effects come out one per
// line, for example "presentChoice Adult rung=recurrence surface=door mode=live
// reason=firstContact heldUntil=@910", "holdEnded Adult expired", "outcome windowClosed Adult
// recurrence @300".
class PolicyReplay {
  public:
    struct ScriptError : std::invalid_argument {
        using std::invalid_argument::invalid_argument;
    };

    static constexpr Date kDefaultBase = Date::fromUnix(1'800'000'000);

    explicit PolicyReplay(InterventionPolicy policy = InterventionPolicy(),
                          Date base = kDefaultBase);

    // Runs every action line of the script; returns all effects in order.
    std::vector<std::string> run(std::string_view script);
    // Runs one action line; returns its effects.
    std::vector<std::string> step(std::string_view line);

    InterventionPolicy& policy() { return policy_; }
    const InterventionPolicy& policy() const { return policy_; }
    Date base() const { return base_; }
    Date at(TimeInterval offset) const { return base_ + offset; }

    // Throws ScriptError on a line it cannot read; none for a blank or comment line.
    std::optional<InterventionAction> parse(std::string_view line) const;
    std::string describe(const InterventionEffect& effect) const;
    std::vector<std::string> describe(const std::vector<InterventionEffect>& effects) const;
    std::string describe(Date date) const;

  private:
    InterventionPolicy policy_;
    Date base_;
};

}  // namespace lumivex
