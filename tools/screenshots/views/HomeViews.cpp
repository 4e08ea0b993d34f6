// Home over the sky: idle, during a running Focus, with the launcher open, with the Rules panel,
// and with each banner.
#include <QEvent>
#include <QPointer>

#include "Catalogue.h"
#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/home/HomePresenters.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/rules/RulesModel.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/home/HomeWiring.h"
#include "lumivex/ui/look/ThemeQt.h"
#include "views/StillLauncherHost.h"

namespace lumivex::screenshots {
namespace {

class ShotPort final : public home::HomePort {
  public:
    std::vector<BetaDailyAggregate> aggregates;
    bool trusted = true;
    const std::vector<BetaDailyAggregate>& dailyAggregates() const override { return aggregates; }
    bool accessibilityTrusted() const override { return trusted; }
    void requestAccessibility() override {}
    void recoverAccess(const PermissionCapability&) override {}
    void endIntentionalUse() override {}
    void dismissNotice() override {}
    void dismissSettingsWarning() override {}
    void openSettings() override {}
    void quit() override {}
};

// The engine as the shot's Home state has it, standing still.
class ShotLauncherHost final : public StillLauncherHost {
  public:
    home::HomeState home;

    AppState state() const override { return home.state; }
    const std::optional<FocusCycleState>& focusCycle() const override { return home.focusCycle; }
    std::optional<Date> pausedUntil() const override { return home.pausedUntil; }
    bool choiceOpenOffDoor() const override { return home.choosing && !home.choosingOnDoor; }
    std::optional<Date> guardStartedAt() const override { return home.guardStartedAt; }
    std::optional<Date> guardEndsAt() const override { return home.guardEndsAt; }
    std::optional<std::string> currentFocus() const override { return home.currentFocus; }
};

// What a shot's Home runs on, owned by its window.
class HomeWorld final : public QObject {
  public:
    explicit HomeWorld(QObject* owner) : QObject(owner) {
        // Counted words as the app sets them ("1 category").
        addEnglishPluralForms(localizer);
        // Twelve lit days, shown before: no wax, and the launcher was opened once.
        const Date today = calendar.startOfDay(loop.now());
        for (int d = 1; d <= 12; ++d)
            port.aggregates.push_back(
                {calendar.addingDays(today, -d), BetaEventKind::guardArmedDay, {}, {}, 1});
        defaults.setInteger(home::MoonModel::kLastShownMarksKey, 12);
        defaults.setBool(launcher::LauncherModel::kLauncherOpenedKey, true);
        // Home and its launcher wired as in the app; the moon is never focused in a picture.
        presenters = std::make_unique<home::HomePresenters>(home::HomePresenters::Environment{
            {port, defaults, loop, countdowns, localizer, calendar, log, true},
            intent,
            policy,
            host});
        model = &presenters->home();
        launcherModel = &presenters->launcher();
    }
    // The view goes before the models it reads.
    ~HomeWorld() override { delete view; }
    void setState(const home::HomeState& state) {
        host.home = state;
        model->setState(state);
    }
    QPointer<QWidget> view;
    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    Calendar calendar{"UTC"};
    CatalogLocalizer localizer;
    MemoryDefaults defaults;
    MemoryLog log;
    ShotPort port;
    NotchCountdownSource countdowns{loop.clock(), localizer};
    Intent intent{defaults, loop.clock(), localizer};
    SimulatedWorkspace workspace{1};
    std::unique_ptr<rules::RulesModel> rulesModel;
    CommitmentPolicy policy{defaults, [this] { return loop.now(); }, calendar};
    ShotLauncherHost host;
    std::unique_ptr<home::HomePresenters> presenters;
    home::HomeModel* model = nullptr;
    launcher::LauncherModel* launcherModel = nullptr;
};

using Setup = std::function<void(HomeWorld&, home::HomeState&)>;

std::unique_ptr<QWidget> homeShot(const Shot& shot, Setup setup, bool openLauncher = false,
                                  bool rules = false) {
    auto window = std::make_unique<QWidget>();
    auto* world = new HomeWorld(window.get());
    home::HomeState state;
    state.activeModeName = "Deep work";
    state.alwaysOnLine = "Always on \xC2\xB7 Adult, Gambling";
    state.ambientArmed = true;
    if (setup) setup(*world, state);
    world->setState(state);
    ui::HomeView::Options options;
    options.allowGl = shot.allowGl;
    options.version = "0.9.0";
    options.commit = "3f2c1ab";
    options.hour = [hour = shot.hour] { return hour; };
    // The launcher, the running Focus's controls and the Rules panel, wired as in the app.
    ui::wireHome(options, *world->launcherModel, world->loop, [world]() -> rules::RulesModel& {
        world->rulesModel = std::make_unique<rules::RulesModel>(rules::RulesModel::Environment{
            world->intent, world->workspace, world->loop, world->localizer, world->calendar, [] {},
            std::nullopt, "en_US", HeroSkyMoonState::of(world->model->moon().settled())});
        return *world->rulesModel;
    });
    auto* view =
        new ui::HomeView(*world->model, world->loop, world->localizer, options, window.get());
    world->view = view;
    world->model->shown();
    world->model->setWindowVisible(true);
    if (openLauncher) world->model->openLauncher();
    if (rules) world->model->openRules();
    view->settle();

    class Fill final : public QObject {
      public:
        Fill(QObject* parent, QWidget* child) : QObject(parent), child_(child) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                child_->setGeometry(static_cast<QWidget*>(watched)->rect());
                static_cast<ui::HomeView*>(child_)->settle();
            }
            return false;
        }

      private:
        QWidget* child_;
    };
    window->installEventFilter(new Fill(window.get(), view));
    return window;
}

void running(HomeWorld& w, home::HomeState& s) {
    s.state = AppState::watching;
    s.currentFocus = "Draft the quarterly report & notes";
    s.guardStartedAt = w.loop.now() - 25 * 60;
    s.guardEndsAt = w.loop.now() + 35 * 60;
}

const Registration idle("home-idle", [](const Shot& s) { return homeShot(s, {}); });
const Registration focus("home-focus", [](const Shot& s) { return homeShot(s, running); });
const Registration open("home-launcher-open", [](const Shot& s) { return homeShot(s, {}, true); });
const Registration rulesPanel("home-rules",
                              [](const Shot& s) { return homeShot(s, {}, false, true); });
const Registration accessibility("home-banner-accessibility", [](const Shot& s) {
    return homeShot(s, [](HomeWorld& w, home::HomeState&) { w.port.trusted = false; });
});
const Registration notice("home-banner-notice", [](const Shot& s) {
    return homeShot(s, [](HomeWorld&, home::HomeState& st) {
        st.notice = "Your Focus came back on when Lumivex started again.";
    });
});
const Registration noticeOther("home-banner-notice-other", [](const Shot& s) {
    return homeShot(s, [](HomeWorld&, home::HomeState& st) {
        st.notice = "The Focus could not start: <b>Rules & modes</b> are being edited.";
    });
});
const Registration lost("home-banner-lost-access", [](const Shot& s) {
    return homeShot(s, [](HomeWorld&, home::HomeState& st) {
        st.lostAccess = {PermissionCapability::screenRecording()};
    });
});
const Registration health("home-banner-health", [](const Shot& s) {
    return homeShot(s, [](HomeWorld&, home::HomeState& st) {
        st.health = "Event history could not be saved. Core protection is still available.";
    });
});
const Registration capability("home-banner-capability", [](const Shot& s) {
    return homeShot(s, [](HomeWorld& w, home::HomeState& st) {
        running(w, st);
        st.capabilityNotice = "Browser addresses are not readable, so only page titles are judged.";
    });
});
const Registration grant("home-banner-continue", [](const Shot& s) {
    return homeShot(s, [](HomeWorld& w, home::HomeState& st) {
        running(w, st);
        st.intentionalUseEndsAt = w.loop.now() + 300;
        w.countdowns.presentGrant("socialMedia", 300);
    });
});
const Registration all("home-banner-all", [](const Shot& s) {
    return homeShot(s, [](HomeWorld& w, home::HomeState& st) {
        running(w, st);
        st.notice = "Your Focus came back on when Lumivex started again.";
        st.lostAccess = {PermissionCapability::screenRecording()};
        st.health = "Event history could not be saved. Core protection is still available.";
        st.capabilityNotice = "Browser addresses are not readable.";
        st.intentionalUseEndsAt = w.loop.now() + 300;
    });
});

}  // namespace
}  // namespace lumivex::screenshots
