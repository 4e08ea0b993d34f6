#pragma once

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/home/HomePort.h"
#include "lumivex/present/shell/AppShell.h"

namespace lumivex::home {

// What Home reads of the application object now, as one value: the engine's published state,
// the modes, the commitment, the guard end timer, the app's notice, lost access, and the
// capability notice for what the current choice guards with the access the engine has.
HomeState homeState(AppShell& shell, const Localizer& localizer);

}  // namespace lumivex::home
