// The one place where the views are constructed. Each function is the slot of one view: replace
// its body with the view's construction when the view exists.
#include "ViewSlots.h"

#include "Placeholders.h"

namespace lumivex::app {

QWidget* makeOnboardingView(ViewContext& context, QWidget* parent) {
    // Slot: the first-run view (onboarding). Until it exists, a placeholder whose one button
    // finishes onboarding, so the window can move on to Home.
    return new OnboardingPlaceholder(context, parent);
}

QWidget* makeHomeView(ViewContext& context, QWidget* parent) {
    // Slot: Home.
    return new HomePlaceholder(context, parent);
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
