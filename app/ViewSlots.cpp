// The one place where the views are constructed. Each function is the slot of one view: replace
// its body with the view's construction when the view exists.
#include "ViewSlots.h"

#include <QCoreApplication>

#include "HomeScreen.h"
#include "Placeholders.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/settings/SettingsWindow.h"

namespace lumivex::app {

QWidget* makeOnboardingView(ViewContext& context, QWidget* parent) {
    // Slot: the first-run view (onboarding). Until it exists, a placeholder whose one button
    // finishes onboarding, so the window can move on to Home.
    return new OnboardingPlaceholder(context, parent);
}

QWidget* makeHomeView(ViewContext& context, QWidget* parent) {
    return new HomeScreen(context, parent);
}

QWidget* makeSettingsView(ViewContext& context, QWidget* parent) {
    AppShell& shell = context.shell;
    if (!context.loginItem || !context.updater) return new SettingsPlaceholder(context, parent);
    ui::settings::SettingsWindow::Parts parts;
    Engine& engine = shell.engine();
    parts.general = std::make_unique<GeneralTab>(
        GeneralTab::Services{
            *context.loginItem, context.defaults, *context.updater,
            [&engine] { return engine.members().interventionPolicy.manualSuppression; },
            [&engine](double seconds) { engine.setManualSuppression(seconds); }},
        context.localizer);
    parts.access = std::make_unique<AccessTab>(
        AccessTab::Services{shell.permissions(), context.loop, context.accessibilityTrusted,
                            // This desktop has no settings pane to send the person to.
                            [] { return false; },
                            [&shell] { shell.capabilitySnapshot(); }},
        context.localizer);
    parts.data = std::make_unique<DataTab>(
        DataTab::Actions{[&shell] { shell.store().deleteInterventionHistory(); },
                         [&shell] { shell.store().moveLegacyHistoryToTrash(); },
                         [&shell] { shell.deleteFocusData(); },
                         [&shell] {
                             shell.intent().deleteAllTargetRules();
                             shell.rulesChanged();
                         },
                         [&shell] { shell.intent().deleteLegacyDeclarations(); }},
        context.localizer);
    parts.dataInputs = [&shell] {
        BetaEventStore& store = shell.store();
        return DataTab::Inputs{store.events().size(),
                               store.dailyAggregates().get().size(),
                               store.persistenceWarning().get(),
                               store.loadWarning().get(),
                               store.legacyHistoryPresent().get(),
                               shell.intent().legacyDeclarationsPresent()};
    };
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) parts.version = version.toStdString();
    auto* window = new ui::settings::SettingsWindow(std::move(parts), context.localizer, parent);
    // The Data tab redraws when what it counts changes.
    auto refresh = [&loop = context.loop, w = QPointer<QWidget>(window)](auto&&...) {
        loop.post([w] {
            if (auto* s = static_cast<ui::settings::SettingsWindow*>(w.data())) s->refresh();
        });
    };
    auto* keep = new ui::Observation(window);
    keep->keep(shell.store().dailyAggregates().subscribeDidChange(refresh));
    keep->keep(shell.store().persistenceWarning().subscribeDidChange(refresh));
    keep->keep(shell.store().loadWarning().subscribeDidChange(refresh));
    keep->keep(shell.store().legacyHistoryPresent().subscribeDidChange(refresh));
    keep->keep(shell.store().eventRecorded().subscribe(refresh));
    keep->keep(shell.intent().onLegacyDeclarationsPresent(refresh));
    return window;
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
