// The one place where the views are constructed. Each function is the slot of one view.
#include "ViewSlots.h"

#include <QCoreApplication>

#include "HomeScreen.h"
#include "lumivex/classifier/accurate/AccurateModelState.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/theme/NurtureMoon.h"
#include "lumivex/ui/card/InterventionCardPanel.h"
#include "lumivex/ui/door/DadiSkyBand.h"
#include "lumivex/ui/door/DoorStage.h"
#include "lumivex/ui/onboarding/OnboardingView.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/settings/SettingsWindow.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::app {

std::function<double()> skyHour(const ViewContext& context) {
    return [&calendar = context.calendar, &loop = context.loop] {
        const auto now = calendar.components(loop.now());
        return now.hour + now.minute / 60.0;
    };
}

QWidget* makeOnboardingView(ViewContext& context, ui::HeroSkyView* sky, QWidget* parent) {
    // Slot: the first-run view (onboarding), over the window's sky.
    AppShell& shell = context.shell;
    auto model =
        std::make_unique<onboarding::OnboardingModel>(onboarding::OnboardingModel::Environment{
            shell.intent(), shell.permissions(), shell.doorPresenter(), shell.accessibility(),
            shell.workspace(), context.defaults, context.loop, context.localizer, context.calendar,
            [&shell](bool left) { shell.recordRehearsalOutcome(left); },
            [&shell] { shell.finishOnboarding(); }, context.requestQuit,
            context.displays.reduceMotion(), context.openAccessibilitySettings});
    ui::onboarding::OnboardingView::Options options;
    options.sky = sky;
    options.hour = skyHour(context);
    return new ui::onboarding::OnboardingView(std::move(model), context.loop, std::move(options),
                                              parent);
}

QWidget* makeHomeView(ViewContext& context, QWidget* parent) {
    return new HomeScreen(context, parent);
}

QWidget* makeSettingsView(ViewContext& context, QWidget* parent) {
    AppShell& shell = context.shell;
    ui::settings::SettingsWindow::Parts parts;
    Engine& engine = shell.engine();
    parts.general = std::make_unique<GeneralTab>(
        GeneralTab::Services{context.loginItem, context.defaults, context.updater,
                             [&engine] { return engine.manualSuppression(); },
                             [&engine](double seconds) { engine.setManualSuppression(seconds); },
                             [&context] {
                                 const auto screen =
                                     builtInChipScreen(context.displays, context.defaults);
                                 return screen && screen->notch;
                             }},
        context.localizer);
    parts.access = std::make_unique<AccessTab>(
        AccessTab::Services{
            shell.permissions(), context.loop, context.accessibilityTrusted,
            context.openAccessibilitySettings, [&shell] { shell.focus().capabilitySnapshot(); },
            // The accurate tier as it stands: none while it runs.
            [&engine]() -> std::optional<std::string> {
                const EngineClassifier& classifier = engine.classifier();
                if (classifier.accurateReady()) return std::nullopt;
                return classifier.accurateFailure().value_or(kAccurateModelNotInstalled);
            },
            context.desktopBrowsers, context.browserGap},
        context.localizer);
    parts.data = std::make_unique<DataTab>(
        DataTab::Actions{[&shell] { shell.store().deleteInterventionHistory(); },
                         [&shell] { shell.store().moveLegacyHistoryToTrash(); },
                         [&shell] { shell.focus().deleteFocusData(); },
                         [&shell] {
                             shell.intent().deleteAllTargetRules();
                             shell.focus().rulesChanged();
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

std::unique_ptr<DoorOverlay> makeDoorOverlay(ViewContext& context) {
    AppShell& shell = context.shell;
    const DesktopServices& desktop = shell.desktop();
    if (!desktop.workspace || !desktop.capture) return nullptr;
    // The door opens onto the sky with the moon as Home shows it.
    auto reading = [&shell, &context] {
        const bool landed =
            context.defaults.boolean(NurtureMoon::kFirstMarkLandedKey).value_or(false);
        return HeroSkyMoonState::of(NurtureMoon::reading(shell.store().dailyAggregates().get(),
                                                         landed, shell.engine().now(),
                                                         context.calendar, context.localizer));
    };
    return std::make_unique<ui::DoorStage>(
        ui::DoorStage::Environment{shell.doorPresenter(), shell.interventionEngine(), context.loop,
                                   context.displays, *desktop.workspace, *desktop.capture,
                                   shell.diagnostics(), context.localizer},
        ui::heroSkyBand(skyHour(context), reading,
                        ui::HeroSkyView::heroSkyEnabled(context.defaults)));
}

std::unique_ptr<InterventionWindows> makeCardWindows(ViewContext& context) {
    AppShell& shell = context.shell;
    return std::make_unique<ui::InterventionCardPanel>(
        shell.presenter(), context.displays, context.loop, context.localizer, shell.diagnostics());
}

}  // namespace lumivex::app
