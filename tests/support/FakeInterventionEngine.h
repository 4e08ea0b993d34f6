#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/present/InterventionEngine.h"

namespace lumivex {
// Dates print as Unix seconds in test failures.
inline void PrintTo(const Date& d, std::ostream* os) {
    *os << std::fixed << d.unixSeconds();
}
}  // namespace lumivex

namespace lumivex::testing {

// The engine as the presenters see it, scripted by the test. Like the engine, it tells observers
// each new value after it stores it, and hands every effect list to the effects handler inside
// `handleIntervention`, before returning it.
class FakeInterventionEngine final : public InterventionEngine {
  public:
    // What the engine does with an action: may publish, returns the effects.
    std::function<std::vector<InterventionEffect>(const InterventionAction&)> reply;
    std::function<void(const std::vector<InterventionEffect>&)> effectsHandler;
    std::vector<InterventionAction> actions;
    std::optional<TargetIdentity> identity;
    std::optional<std::string> ruleName;
    // What a look at the guarded page's tab answers (none: Leave closes no tab by key); while
    // `previewsWait`, the looks wait in `waitingPreviews` for the test to answer them.
    std::optional<TabVerdict> leaveVerdict;
    bool previewsWait = false;
    std::vector<std::function<void(std::optional<TabVerdict>)>> waitingPreviews;
    // Whether the door may be drawn; every question is noted with its `alreadyVisible`.
    bool doorEligible = true;
    mutable std::vector<bool> eligibilityQuestions;
    // The door's grants per ladder key, the count the door's friction follows. Like the engine,
    // it counts a grant at the door that the policy would take (a choice open, a reason given)
    // before `reply` sees it; it keeps no day window. Tests may set counts.
    std::map<std::string, std::int64_t> doorGrants;

    void publishPhase(InterventionPhase phase) {
        phase_ = std::move(phase);
        phaseSignal_.emit(phase_);
    }
    void publishGrant(std::optional<IntentionalUseStatus> grant) {
        grant_ = std::move(grant);
        grantSignal_.emit(grant_);
    }
    void publishHold(std::optional<HoldStatus> hold) { hold_ = std::move(hold); }
    // A read's answer kept evidence of the target's window, as the engine tells it inside its
    // step.
    void keepDoorEvidence(const InterventionTarget& target) { evidenceSignal_.emit(target); }

    const InterventionPhase& interventionPhase() const override { return phase_; }
    const std::optional<IntentionalUseStatus>& intentionalUseStatus() const override {
        return grant_;
    }
    const std::optional<HoldStatus>& holdStatus() const override { return hold_; }
    Subscription observeInterventionPhase(
        std::function<void(const InterventionPhase&)> observer) override {
        return phaseSignal_.subscribe(std::move(observer));
    }
    Subscription observeIntentionalUse(
        std::function<void(const std::optional<IntentionalUseStatus>&)> observer) override {
        return grantSignal_.subscribe(std::move(observer));
    }
    Subscription observeDoorEvidence(
        std::function<void(const InterventionTarget&)> observer) override {
        return evidenceSignal_.subscribe(std::move(observer));
    }
    std::vector<InterventionEffect> handleIntervention(const InterventionAction& action) override {
        actions.push_back(action);
        const auto* grant = action.as<InterventionAction::ContinueIntentionally>();
        const auto* choice = phase_.choice();
        if (grant && choice && grant->surface == InterventionPresentationSurface::door &&
            !text::trim(grant->intent).empty()) {
            ++doorGrants[ambientKey(choice->target)];
        }
        auto effects = reply ? reply(action) : std::vector<InterventionEffect>{};
        if (effectsHandler) effectsHandler(effects);
        return effects;
    }
    std::vector<InterventionEffect> endIntentionalUse() override { return {}; }
    bool mayPresentDoor(bool alreadyVisible) const override {
        eligibilityQuestions.push_back(alreadyVisible);
        return doorEligible;
    }
    std::string ambientKey(const InterventionTarget& target) const override {
        if (!target.ruleID) return target.presentationLabel;
        const char* prefix = target.presentationLabel == "Blocked app" ? "app:" : "site:";
        return prefix + target.ruleID->lowercased();
    }
    EventScope ambientScope(const std::string& key) const override {
        return lumivex::ambientScope(key);
    }
    std::int64_t continueTypedTierCount(const std::string& key) const override {
        const auto it = doorGrants.find(key);
        return it == doorGrants.end() ? 0 : it->second;
    }
    std::optional<TargetIdentity> interruptionIdentity() const override { return identity; }
    std::optional<std::string> targetRuleName(const Uuid&) const override { return ruleName; }
    void previewLeave(std::function<void(std::optional<TabVerdict>)> done) override {
        if (previewsWait) {
            waitingPreviews.push_back(std::move(done));
            return;
        }
        done(leaveVerdict);
    }

  private:
    InterventionPhase phase_;
    std::optional<IntentionalUseStatus> grant_;
    std::optional<HoldStatus> hold_;
    Signal<InterventionPhase> phaseSignal_;
    Signal<std::optional<IntentionalUseStatus>> grantSignal_;
    Signal<InterventionTarget> evidenceSignal_;
};

inline InterventionContext contextFor(InterventionTarget target,
                                      InterventionPresentationSurface surface,
                                      DadiReason reason = DadiReason::firstContact(),
                                      InterventionRung rung = InterventionRung::first) {
    InterventionContext context;
    context.target = std::move(target);
    context.surface = surface;
    context.reason = reason;
    context.rung = rung;
    return context;
}

}  // namespace lumivex::testing
