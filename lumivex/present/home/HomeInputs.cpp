#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/model/Intent.h"

#include "lumivex/engine/intake/CapabilityNotice.h"
#include "lumivex/present/door/DoorCopy.h"

namespace lumivex::home {

HomeState homeState(AppShell& shell, const Localizer& localizer) {
    const auto& published = shell.published();
    Intent& intent = shell.intent();
    HomeState s;
    s.state = published.state.get();
    s.focusCycle = published.focusCycle.get();
    s.pausedUntil = published.pausedUntil.get();
    s.health = published.health.get();
    s.settingsWarning = shell.settingsWarning().get();
    s.capabilityNotice =
        capabilityNotice::notice(intent, published.activeCapabilities.get(), localizer);
    if (const auto& grant = published.intentionalUseStatus.get())
        s.intentionalUseEndsAt = grant->expiresAt;
    s.holdRunning = published.holdStatus.get().has_value();
    for (const auto& hold : published.holds.get()) {
        const auto& target = hold.target;
        s.heldTargets.push_back(DoorCopy::subject(
            target, target.ruleID ? intent.targetRuleName(*target.ruleID) : std::nullopt,
            localizer));
    }
    const auto* choice = published.interventionPhase.get().choice();
    s.choosing = choice != nullptr;
    s.choosingOnDoor = choice && choice->surface == InterventionPresentationSurface::door;
    if (s.choosingOnDoor) {
        const auto& target = choice->target;
        s.doorWaiting = DoorCopy::subject(
            target, target.ruleID ? intent.targetRuleName(*target.ruleID) : std::nullopt,
            localizer);
    }
    s.ambientArmed = shell.engine().ambientArmed();
    s.currentFocus = shell.currentFocusTask();
    s.activeModeName = intent.activeMode().name;
    s.alwaysOnLine = intent.alwaysOnLine();
    const auto& ambient = intent.ambientCategories();
    for (const auto category : intent.categoryVocabulary()) {
        if (ambient.contains(category))
            s.alwaysOnNames.push_back(Intent::displayName(category, localizer));
    }
    const auto& rules = intent.ambientRules();
    s.alwaysOnExactRules =
        static_cast<std::int64_t>(rules.domainRules().size() + rules.apps().size());
    s.guardStartedAt = shell.guardLifecycle().startedAt().get();
    s.guardEndsAt = shell.guardLifecycle().endsAt().get();
    s.notice = shell.focus().autoArmNotice().get();
    s.lostAccess = shell.permissions().lostCapabilities();
    return s;
}

}  // namespace lumivex::home
