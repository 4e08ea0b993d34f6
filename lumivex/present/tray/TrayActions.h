#pragma once

#include <functional>

#include "lumivex/present/shell/AppShell.h"
#include "lumivex/present/tray/MenuBarPanelModel.h"

namespace lumivex {

// What a choice in the tray panel does to the application object: the door's notice dismissed,
// a Focus started, ended or resumed, the running Continue ended. Opening the main window is the
// application's (`openMain`); `pause` is the panel's menu of two lengths, which comes through
// pauseFromTray instead.
void performTrayAction(AppShell& shell, MenuBarPanelModel::Action action,
                       const std::function<void()>& openMain);

// The panel's pause of `seconds` (one of its two lengths).
void pauseFromTray(AppShell& shell, double seconds);

}  // namespace lumivex
