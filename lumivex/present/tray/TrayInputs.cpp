#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/model/Intent.h"

#include "lumivex/engine/intake/CapabilityNotice.h"
#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/chip/ChipPlacement.h"

namespace lumivex {

bool alwaysOnConfigured(const Intent& intent) {
    return !intent.ambientCategories().empty() || !intent.ambientRules().empty();
}

std::int64_t coveredTargets(const Intent& intent, const Localizer& localizer) {
    const GuardMode& mode = intent.activeMode();
    auto n = static_cast<std::int64_t>(mode.rules.domainRules().size() + mode.rules.apps().size());
    for (const auto& category : allCategories(localizer)) {
        bool guarded = intent.ambientCategories().contains(category.id);
        if (!guarded) {
            const auto it = mode.policies.find(category.id);
            guarded = it != mode.policies.end() && it->second == CategoryPolicy::interrupt;
        }
        if (guarded) ++n;
    }
    return n;
}

MenuBarPanelInputs menuBarPanelInputs(AppShell& shell, const Localizer& localizer) {
    const EnginePublished& p = shell.published();
    Intent& intent = shell.intent();
    MenuBarPanelInputs in;
    in.choiceOpen = p.interventionPhase.get().isChoosing();
    in.state = p.state.get();
    in.health = p.health.get();
    in.settingsWarning = shell.settingsWarning().get();
    in.capabilityNotice = capabilityNotice::notice(intent, p.activeCapabilities.get(), localizer);
    in.alwaysOnLine = intent.alwaysOnLine();
    in.modeName = intent.activeMode().name;
    if (const auto& grant = p.intentionalUseStatus.get()) in.grantExpiresAt = grant->expiresAt;
    in.currentFocus = shell.currentFocusTask();
    in.guardEndsAt = shell.guardLifecycle().endsAt().get();
    in.pausedUntil = p.pausedUntil.get();
    in.coveredTargets = coveredTargets(intent, localizer);
    in.canStart = shell.didOnboard();
    return in;
}

FocusChipInputs focusChipInputs(AppShell& shell, const UserDefaults& defaults,
                                std::optional<ChipScreen> builtIn) {
    const EnginePublished& p = shell.published();
    FocusChipInputs in;
    in.state = p.state.get();
    in.cycle = p.focusCycle.get();
    in.guardStartedAt = shell.guardLifecycle().startedAt().get();
    in.guardEndsAt = shell.guardLifecycle().endsAt().get();
    in.grant = shell.notchCountdown().grant();
    in.hold = shell.notchCountdown().hold();
    in.boundaryDraft = p.boundaryDraft.get();
    in.showChipSetting = AppSettings::showNotchChip.read(defaults);
    in.builtIn = std::move(builtIn);
    return in;
}

std::optional<ChipScreen> builtInChipScreen(const Displays& displays,
                                            const UserDefaults& defaults) {
    std::optional<ChipScreen> builtIn;
    for (const auto& screen : displays.screens()) {
        if (!screen.builtIn) continue;
        builtIn = ChipScreen{screen.frame, displays.notchArea(screen.id)};
        break;
    }
    if (builtIn && builtIn->notch) return builtIn;
    if (!AppSettings::simulatedNotch.read(defaults)) return builtIn;
    const auto main = displays.mainScreen();
    if (!main) return builtIn;
    // The band areas of a 14-inch laptop: a notch 185 pt wide and 32 pt high, centred.
    const double side = (main->frame.width() - 185) / 2;
    return ChipScreen{main->frame, notchRect({main->frame, side, side, 32})};
}

}  // namespace lumivex
