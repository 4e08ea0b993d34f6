// The one place where the views are constructed. Each function is the slot of one view: replace
// its body with the view's construction when the view exists.
#include "ViewSlots.h"

#include "HomeScreen.h"
#include "Placeholders.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/ui/onboarding/OnboardingView.h"

namespace lumivex::app {

QWidget* makeOnboardingView(ViewContext& context, QWidget* parent) {
    // Slot: the first-run view (onboarding), over its own sky.
    AppShell& shell = context.shell;
    auto model =
        std::make_unique<onboarding::OnboardingModel>(onboarding::OnboardingModel::Environment{
            shell.intent(), shell.permissions(), shell.doorPresenter(), shell.accessibility(),
            shell.workspace(), context.defaults, context.loop, context.localizer, context.calendar,
            [&shell](bool left) { shell.recordRehearsalOutcome(left); },
            [&shell] { shell.finishOnboarding(); }, context.requestQuit,
            context.displays.reduceMotion()});
    return new ui::onboarding::OnboardingView(std::move(model), context.loop, {}, parent);
}

QWidget* makeHomeView(ViewContext& context, QWidget* parent) {
    return new HomeScreen(context, parent);
}

QWidget* makeSettingsView(ViewContext& context, QWidget* parent) {
    // Slot: the Settings window's content.
    return new SettingsPlaceholder(context, parent);
}

std::unique_ptr<DoorOverlay> makeDoorOverlay(ViewContext& /*context*/) {
    // Slot: the door on screen (the veil stage and its chip), over
    // context.shell.doorPresenter(). None yet: the door presenter runs without a surface.
    return nullptr;
}

std::unique_ptr<InterventionWindows> makeCardWindows(ViewContext& /*context*/) {
    // Slot: the card panel, over context.shell.presenter(). None yet.
    return nullptr;
}

}  // namespace lumivex::app
