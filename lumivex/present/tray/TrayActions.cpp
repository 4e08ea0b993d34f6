#include "lumivex/present/tray/TrayActions.h"

namespace lumivex {

void performTrayAction(AppShell& shell, MenuBarPanelModel::Action action,
                       const std::function<void()>& openMain) {
    using Action = MenuBarPanelModel::Action;
    Engine& engine = shell.engine();
    switch (action) {
        case Action::dismissChoice:
            (void)engine.handleIntervention(InterventionAction::manualRecovery(engine.wallNow()));
            break;
        case Action::startFocus:
            shell.focus().quickStartFocus();
            break;
        case Action::openMain:
            if (openMain) openMain();
            break;
        case Action::endGrant:
            (void)shell.assembly().endIntentionalUse();
            break;
        case Action::pause:
            break;  // the menu's two lengths come through pauseFromTray
        case Action::endFocus:
            shell.focus().endGuard();
            break;
        case Action::resume:
            engine.resume();
            break;
    }
}

void pauseFromTray(AppShell& shell, double seconds) {
    shell.engine().pause(seconds);
}

}  // namespace lumivex
