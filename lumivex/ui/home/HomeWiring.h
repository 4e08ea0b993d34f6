#pragma once

#include <functional>

#include "lumivex/ui/home/HomeView.h"

namespace lumivex {
class MainLoop;
namespace launcher {
class LauncherModel;
}
namespace rules {
class RulesModel;
}
}  // namespace lumivex

namespace lumivex::ui {

// Home's pieces that come from other views, wired into Home's options once for the app and the
// screenshot program alike: the Focus launcher's column beside the moon (where LauncherPlacement
// puts it), the running Focus's controls under the status line, and the Rules view in the Rules
// panel over the model `makeRules` makes each time the panel opens (the caller keeps it; the
// view reads it while the panel shows).
void wireHome(HomeView::Options& options, lumivex::launcher::LauncherModel& launcher,
              MainLoop& loop, std::function<lumivex::rules::RulesModel&()> makeRules);

}  // namespace lumivex::ui
