#include "lumivex/present/home/HomePresenters.h"

namespace lumivex::home {

// What the launcher asks of Home.
class HomePresenters::Link final : public launcher::LauncherShell {
  public:
    HomeModel* model = nullptr;
    MoonFocus moon;

    bool moonFocused() const override { return moon.focused && moon.focused(); }
    void focusMoon() override {
        if (moon.focus) moon.focus();
    }
    void endDemonstration() override {
        if (model) model->moon().endDemonstration();
    }
    void closeRecordInfo() override {
        if (model) model->moon().setRecordInfoOpen(false);
    }
    void openRules() override {
        if (model) model->openRules();
    }
};

HomePresenters::HomePresenters(Environment environment) : link_(std::make_unique<Link>()) {
    const HomeModel::Environment& h = environment.home;
    home_ = std::make_unique<HomeModel>(environment.home);
    link_->model = home_.get();
    launcher_ = std::make_unique<launcher::LauncherModel>(launcher::LauncherModel::Environment{
        environment.intent, environment.policy, environment.host, *link_, h.defaults, h.loop,
        h.localizer, h.calendar});
    home_->setLauncherLink({[this] { launcher_->openLauncher(); },
                            [this](bool animated) { launcher_->closeLauncher(animated); }});
    home_->launcherEscape = [this] { return launcher_->escape(); };
    home_->moveCandidate = [this](int offset) { launcher_->moveCandidate(offset); };
    launcherWatch_ = launcher_->changed().subscribe([this](Change change) {
        if (change != Change::state) return;
        home_->launcherChanged(launcher_->isOpen(), launcher_->openedFromKeyboard(),
                               launcher_->launcherOpened());
    });
}

HomePresenters::~HomePresenters() {
    launcherWatch_.reset();
    launcher_.reset();
    home_.reset();
}

void HomePresenters::setMoonFocus(MoonFocus focus) {
    link_->moon = std::move(focus);
}

}  // namespace lumivex::home
