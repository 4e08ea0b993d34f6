#pragma once

#include <functional>
#include <memory>

#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/present/home/HomeModel.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/LauncherModel.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::home {

// Home's presenters wired together: the Home model and the Focus launcher beside the moon. The
// launcher keeps its own open state; Home asks it to open and close and mirrors what it reports,
// and the launcher's requests of Home (the moon's focus, the first-run demonstration, the record
// popover, Rules) go to the Home model. The app and the screenshot program both make Home
// through it; the view's moon focus comes in through setMoonFocus once the view exists.
class HomePresenters {
  public:
    struct Environment {
        HomeModel::Environment home;
        Intent& intent;
        CommitmentPolicy& policy;
        launcher::LauncherHost& host;
    };
    struct MoonFocus {
        std::function<bool()> focused;
        std::function<void()> focus;
    };

    explicit HomePresenters(Environment environment);
    ~HomePresenters();
    HomePresenters(const HomePresenters&) = delete;
    HomePresenters& operator=(const HomePresenters&) = delete;

    HomeModel& home() { return *home_; }
    launcher::LauncherModel& launcher() { return *launcher_; }
    void setMoonFocus(MoonFocus focus);

  private:
    class Link;

    std::unique_ptr<Link> link_;
    std::unique_ptr<HomeModel> home_;
    std::unique_ptr<launcher::LauncherModel> launcher_;
    Subscription launcherWatch_;
};

}  // namespace lumivex::home
