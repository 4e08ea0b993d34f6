#include "lumivex/ui/home/HomeWiring.h"

#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/present/rules/RulesModel.h"
#include "lumivex/ui/launcher/LauncherColumn.h"
#include "lumivex/ui/launcher/StatusControls.h"
#include "lumivex/ui/rules/RulesView.h"

namespace lumivex::ui {

void wireHome(HomeView::Options& options, lumivex::launcher::LauncherModel& launcher,
              MainLoop& loop, std::function<lumivex::rules::RulesModel&()> makeRules) {
    options.makeLauncher = [&launcher, &loop](QWidget* host) -> QWidget* {
        return new launcher::LauncherColumn(launcher, loop, host);
    };
    options.placeLauncher = [](QWidget* column, QSize size) {
        auto* launcherColumn = static_cast<launcher::LauncherColumn*>(column);
        const auto place = lumivex::launcher::LauncherPlacement::place(
            {double(size.width()), double(size.height())}, {});
        launcherColumn->setWidths(place.columnWidth, size.width());
        launcherColumn->adjustSize();
        launcherColumn->move(int(place.columnLeading),
                             int(place.columnCentre.y - launcherColumn->height() / 2.0));
    };
    options.makeStatusControls = [&launcher, &loop](QWidget* host) -> QWidget* {
        return new launcher::StatusControls(launcher, loop, host);
    };
    options.makeRulesView = [&loop, makeRules = std::move(makeRules)](QWidget* host) -> QWidget* {
        return new rules::RulesView(makeRules(), loop, host);
    };
}

}  // namespace lumivex::ui
