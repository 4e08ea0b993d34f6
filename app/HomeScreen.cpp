#include "HomeScreen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>

#include "BuildIdentity.h"
#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/present/home/HomeModel.h"
#include "lumivex/present/launcher/LauncherHost.h"
#include "lumivex/present/launcher/LauncherModel.h"
#include "lumivex/present/launcher/LauncherPlacement.h"
#include "lumivex/present/review/ReviewModel.h"
#include "lumivex/present/rules/RulesModel.h"
#include "lumivex/ui/home/HomeMoon.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/launcher/LauncherColumn.h"
#include "lumivex/ui/launcher/StatusControls.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/rules/RulesView.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::app {

namespace {

// What Home asks of the application.
class Port final : public home::HomePort {
  public:
    explicit Port(ViewContext& c) : c_(c) {}
    const std::vector<BetaDailyAggregate>& dailyAggregates() const override {
        return c_.shell.store().dailyAggregates().get();
    }
    bool accessibilityTrusted() const override {
        const auto& accessibility = c_.shell.desktop().accessibility;
        return !accessibility || accessibility->isProcessTrusted();
    }
    void requestAccessibility() override {
        if (const auto& accessibility = c_.shell.desktop().accessibility)
            accessibility->requestTrust();
    }
    void recoverAccess(const PermissionCapability& capability) override {
        if (capability.isScreenRecording())
            c_.shell.permissions().openSettings(capability);
        else
            c_.shell.permissions().requestAutomation(*capability.browser());
    }
    void endIntentionalUse() override { (void)c_.shell.assembly().endIntentionalUse(); }
    void dismissNotice() override { c_.shell.dismissAutoArmNotice(); }
    void dismissSettingsWarning() override { c_.shell.dismissSettingsWarning(); }
    void openSettings() override {
        if (c_.openSettings) c_.openSettings();
    }
    void quit() override {
        if (c_.requestQuit) c_.requestQuit();
    }

  private:
    ViewContext& c_;
};

// What the launcher reads of the engine and hands back to the application.
class Host final : public launcher::LauncherHost {
  public:
    explicit Host(ViewContext& c) : c_(c) {}
    AppState state() const override { return c_.shell.published().state.get(); }
    const std::optional<FocusCycleState>& focusCycle() const override {
        return c_.shell.published().focusCycle.get();
    }
    // The minutes chosen at a block's edge live in the engine, where the answer, the chip and
    // the tray read them.
    const launcher::BoundaryDraftMinutes& boundaryDraft() const override {
        return c_.shell.published().boundaryDraft.get();
    }
    void setBoundaryDraft(launcher::BoundaryDraftMinutes draft) override {
        c_.shell.setBoundaryDraft(std::move(draft));
        changed_.emit();
    }
    std::optional<Date> pausedUntil() const override {
        return c_.shell.published().pausedUntil.get();
    }
    bool choiceOpenOffDoor() const override {
        const auto* choice = c_.shell.published().interventionPhase.get().choice();
        return choice && choice->surface != InterventionPresentationSurface::door;
    }
    std::optional<Date> guardStartedAt() const override {
        return c_.shell.guardLifecycle().startedAt().get();
    }
    std::optional<Date> guardEndsAt() const override {
        return c_.shell.guardLifecycle().endsAt().get();
    }
    std::optional<std::string> currentFocus() const override { return c_.shell.currentFocusTask(); }
    std::optional<std::string> startBlockedReason() const override {
        return c_.shell.startBlockedReason();
    }
    void onCommand(const CommitmentCommand& command) override {
        c_.shell.startGuard(command, false);
    }
    void skipRest() override { c_.shell.skipRest(); }
    void restNow() override { c_.shell.restNow(); }
    void extendFocus() override { c_.shell.extendFocus(); }
    void answerBoundary(const FocusBoundaryOffer& offer) override {
        c_.shell.answerBoundary(offer);
    }
    void endGuard() override { c_.shell.endGuard(); }
    void pause() override { c_.shell.pauseFocus(); }
    void resume() override { c_.shell.engine().resume(); }
    Subscription onChange(std::function<void()> observer) override {
        return changed_.subscribe(std::move(observer));
    }
    void changed() { changed_.emit(); }

  private:
    ViewContext& c_;
    Signal<> changed_;
};

// What the launcher asks of Home.
class Shell final : public launcher::LauncherShell {
  public:
    home::HomeModel* model = nullptr;
    ui::HomeView* view = nullptr;
    bool moonFocused() const override { return view && view->moonTarget()->keyboardFocused(); }
    void focusMoon() override {
        if (view) view->moonTarget()->setFocus(Qt::ShortcutFocusReason);
    }
    void endDemonstration() override {
        if (model) model->endDemonstration();
    }
    void closeRecordInfo() override {
        if (model) model->setRecordInfoOpen(false);
    }
    void openRules() override {
        if (model) model->openRules();
    }
};

}  // namespace

struct HomeScreen::Parts {
    explicit Parts(ViewContext& c)
        : port(c),
          host(c),
          model({port, c.defaults, c.loop, c.shell.notchCountdown(), c.localizer, c.calendar,
                 systemLog, false, &c.displays}),
          launcherModel({c.shell.intent(), c.shell.commitmentPolicy(), host, shell, c.defaults,
                         c.loop, c.localizer, c.calendar}),
          reviewModel(
              {c.shell.store(), c.calendar, c.localizer, c.loop, [&c] { return c.loop.now(); }}) {}
    SyslogSystemLog systemLog;
    Port port;
    Host host;
    Shell shell;
    home::HomeModel model;
    launcher::LauncherModel launcherModel;
    review::ReviewModel reviewModel;
    std::unique_ptr<rules::RulesModel> rulesModel;
    ui::HomeView* view = nullptr;
    std::vector<Subscription> subscriptions;
};

HomeScreen::HomeScreen(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context), parts_(std::make_unique<Parts>(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto& p = *parts_;
    auto& c = context_;

    // The launcher keeps its own open state; Home asks it and mirrors it.
    p.model.setLauncherLink({[&p] { p.launcherModel.openLauncher(); },
                             [&p](bool animated) { p.launcherModel.closeLauncher(animated); }});
    p.model.launcherEscape = [&p] { return p.launcherModel.escape(); };
    p.model.moveCandidate = [&p](int offset) { p.launcherModel.moveCandidate(offset); };
    p.subscriptions.push_back(p.launcherModel.onChange([&p] {
        p.model.launcherChanged(p.launcherModel.isOpen(), p.launcherModel.openedFromKeyboard(),
                                p.launcherModel.launcherOpened());
    }));

    ui::HomeView::Options options;
    options.heroSkyEnabled = ui::HeroSkyView::heroSkyEnabled(c.defaults);
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty())
        options.version = version.toStdString();
    options.commit = buildCommit();
    options.reviewModel = &p.reviewModel;
    options.hour = skyHour(c);
    options.makeLauncher = [&p, &c](QWidget* host) -> QWidget* {
        return new ui::launcher::LauncherColumn(p.launcherModel, c.loop, host);
    };
    options.placeLauncher = [](QWidget* launcher, QSize size) {
        auto* column = static_cast<ui::launcher::LauncherColumn*>(launcher);
        const auto place =
            launcher::LauncherPlacement::place({double(size.width()), double(size.height())}, {});
        column->setWidths(place.columnWidth, size.width());
        column->adjustSize();
        column->move(int(place.columnLeading), int(place.columnCentre.y - column->height() / 2.0));
    };
    options.makeStatusControls = [&p, &c](QWidget* host) -> QWidget* {
        return new ui::launcher::StatusControls(p.launcherModel, c.loop, host);
    };
    options.makeRulesView = [&p, &c](QWidget* host) -> QWidget* {
        const bool watching = c.shell.published().state.get() == AppState::watching;
        rules::RulesModel::Environment environment{
            c.shell.intent(),
            *c.shell.desktop().workspace,
            c.loop,
            c.localizer,
            c.calendar,
            [&c] { c.shell.rulesChanged(); },
            watching ? std::optional(c.shell.intent().activeModeID()) : std::nullopt};
        environment.moon = HeroSkyMoonState::of(p.model.moonSettled());
        p.rulesModel = std::make_unique<rules::RulesModel>(std::move(environment));
        return new ui::rules::RulesView(*p.rulesModel, c.loop, host);
    };
    p.view = new ui::HomeView(p.model, c.loop, c.localizer, std::move(options), this);
    p.shell.model = &p.model;
    p.shell.view = p.view;

    // Everything Home reads, folded into one value whenever one of them changes.
    const auto& published = c.shell.published();
    auto again = [this](const auto&) { publish(); };
    ui::observe(this, c.loop, published.state, again);
    ui::observe(this, c.loop, published.focusCycle, again);
    ui::observe(this, c.loop, published.boundaryDraft, again);
    ui::observe(this, c.loop, published.pausedUntil, again);
    ui::observe(this, c.loop, published.health, again);
    ui::observe(this, c.loop, published.activeCapabilities, again);
    ui::observe(this, c.loop, published.intentionalUseStatus, again);
    ui::observe(this, c.loop, published.holdStatus, again);
    ui::observe(this, c.loop, published.interventionPhase, again);
    ui::observe(this, c.loop, c.shell.guardLifecycle().startedAt(), again);
    ui::observe(this, c.loop, c.shell.guardLifecycle().endsAt(), again);
    ui::observe(this, c.loop, c.shell.autoArmNotice(), again);
    ui::observe(this, c.loop, c.shell.settingsWarning(), again);
    ui::observe(this, c.loop, c.shell.store().dailyAggregates(),
                [this](const auto&) { parts_->model.aggregatesChanged(); });
    ui::observe(this, c.loop, c.shell.homeCommand(),
                [this](const std::optional<HomeCommand>& command) {
                    if (command) parts_->model.menuCommand(*command);
                });
    p.subscriptions.push_back(c.shell.intent().onWillChange([this] {
        context_.loop.post([alive = QPointer<HomeScreen>(this)] {
            if (alive) alive->publish();
        });
    }));
    // The permissions' snapshot is told before it is stored: read it a turn later.
    p.subscriptions.push_back(c.shell.permissions().subscribe([this](const auto&) {
        context_.loop.post([alive = QPointer<HomeScreen>(this)] {
            if (alive) alive->publish();
        });
    }));
    publish();
}

HomeScreen::~HomeScreen() {
    // The view reads the models; it goes first.
    delete parts_->view;
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    parts_->view->setGeometry(rect());
}

void HomeScreen::publish() {
    parts_->model.setState(home::homeState(context_.shell, context_.localizer));
    parts_->host.changed();
}

}  // namespace lumivex::app
