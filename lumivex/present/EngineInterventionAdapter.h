#pragma once

#include <utility>

#include "lumivex/engine/core/Engine.h"
#include "lumivex/engine/core/InterventionDispatcher.h"
#include "lumivex/engine/ladder/LadderKeys.h"
#include "lumivex/present/InterventionEngine.h"

namespace lumivex {

// The presenters' view of today's engine. Everything the presenters use of the engine passes
// through here, so a change of the engine's shape is mended in this one file.
class EngineInterventionAdapter final : public InterventionEngine {
  public:
    explicit EngineInterventionAdapter(Engine& engine) : engine_(engine) {}

    const InterventionPhase& interventionPhase() const override {
        return engine_.published().interventionPhase.get();
    }
    const std::optional<IntentionalUseStatus>& intentionalUseStatus() const override {
        return engine_.published().intentionalUseStatus.get();
    }
    const std::optional<HoldStatus>& holdStatus() const override {
        return engine_.published().holdStatus.get();
    }

    Subscription observeInterventionPhase(
        std::function<void(const InterventionPhase&)> observer) override {
        return engine_.published().interventionPhase.subscribeDidChange(std::move(observer));
    }
    Subscription observeIntentionalUse(
        std::function<void(const std::optional<IntentionalUseStatus>&)> observer) override {
        return engine_.published().intentionalUseStatus.subscribeDidChange(std::move(observer));
    }
    Subscription observeDoorEvidence(
        std::function<void(const InterventionTarget&)> observer) override {
        return engine_.published().doorEvidenceKept.subscribe(std::move(observer));
    }

    std::vector<InterventionEffect> handleIntervention(const InterventionAction& action) override {
        return engine_.handleIntervention(action);
    }
    std::vector<InterventionEffect> endIntentionalUse() override {
        const auto& grant = engine_.published().intentionalUseStatus.get();
        if (!grant) return {};
        return engine_.handleIntervention(
            InterventionAction::intentionalUseEnded(grant->target, engine_.now()));
    }

    bool mayPresentDoor(bool alreadyVisible) const override {
        return engine_.ladder().mayPresentDoor(alreadyVisible);
    }

    std::string ambientKey(const InterventionTarget& target) const override;
    EventScope ambientScope(const std::string& key) const override {
        return lumivex::ambientScope(key);
    }
    std::int64_t continueTypedTierCount(const std::string& key) const override {
        return engine_.dispatcher().continueTypedTierCount(key, engine_.now());
    }
    std::optional<TargetIdentity> interruptionIdentity() const override {
        return engine_.interruptionIdentity();
    }
    const TargetIdentity* interruptionIdentityInPlace(
        std::optional<TargetIdentity>&) const override {
        return engine_.interruptionIdentityInPlace();
    }
    bool doorOverPageNotLeft() const override {
        const auto* choice = engine_.dispatcher().policy().phase.choice();
        return choice && engine_.dispatcher().closeAwaitsAnswer(choice->target);
    }
    std::optional<std::string> targetRuleName(const Uuid& ruleID) const override;
    void previewLeave(std::function<void(std::optional<TabVerdict>)> done) override {
        engine_.dispatcher().previewLeave(std::move(done));
    }

  private:
    Engine& engine_;
};

}  // namespace lumivex
