#include "HomeScreen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>

#include "BuildIdentity.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/present/home/HomeInputs.h"
#include "lumivex/present/home/HomePresenters.h"
#include "lumivex/present/home/ShellHomePorts.h"
#include "lumivex/present/review/ReviewModel.h"
#include "lumivex/present/rules/RulesModel.h"
#include "lumivex/ui/home/HomeMoon.h"
#include "lumivex/ui/home/HomeView.h"
#include "lumivex/ui/home/HomeWiring.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::app {

struct HomeScreen::Parts {
    explicit Parts(ViewContext& c)
        : port(c.shell, c.openSettings, c.requestQuit),
          host(c.shell),
          presenters({{port, c.defaults, c.loop, c.shell.notchCountdown(), c.localizer, c.calendar,
                       systemLog, false, &c.displays},
                      c.shell.intent(),
                      c.shell.commitmentPolicy(),
                      host}),
          reviewModel(
              {c.shell.store(), c.calendar, c.localizer, c.loop, [&c] { return c.loop.now(); }}) {}
    SyslogSystemLog systemLog;
    home::ShellHomePort port;
    home::ShellLauncherHost host;
    home::HomePresenters presenters;
    review::ReviewModel reviewModel;
    std::unique_ptr<rules::RulesModel> rulesModel;
    ui::HomeView* view = nullptr;
};

HomeScreen::HomeScreen(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context), parts_(std::make_unique<Parts>(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto& p = *parts_;
    auto& c = context_;

    ui::HomeView::Options options;
    options.heroSkyEnabled = ui::HeroSkyView::heroSkyEnabled(c.defaults);
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty())
        options.version = version.toStdString();
    options.commit = buildCommit();
    options.reviewModel = &p.reviewModel;
    options.hour = skyHour(c);
    // The launcher, the running Focus's controls and the Rules panel, as every Home has them.
    ui::wireHome(options, p.presenters.launcher(), c.loop, [&p, &c]() -> rules::RulesModel& {
        const bool watching = c.shell.published().state.get() == AppState::watching;
        rules::RulesModel::Environment environment{
            c.shell.intent(),
            *c.shell.desktop().workspace,
            c.loop,
            c.localizer,
            c.calendar,
            [&c] { c.shell.focus().rulesChanged(); },
            watching ? std::optional(c.shell.intent().activeModeID()) : std::nullopt};
        environment.moon = HeroSkyMoonState::of(p.presenters.home().moon().settled());
        p.rulesModel = std::make_unique<rules::RulesModel>(std::move(environment));
        return *p.rulesModel;
    });
    p.view = new ui::HomeView(p.presenters.home(), c.loop, c.localizer, std::move(options), this);
    p.presenters.setMoonFocus(
        {[view = p.view] { return view->moonTarget()->keyboardFocused(); },
         [view = p.view] { view->moonTarget()->setFocus(Qt::ShortcutFocusReason); }});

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
    ui::observe(this, c.loop, published.holds, again);
    ui::observe(this, c.loop, published.interventionPhase, again);
    ui::observe(this, c.loop, c.shell.guardLifecycle().startedAt(), again);
    ui::observe(this, c.loop, c.shell.guardLifecycle().endsAt(), again);
    ui::observe(this, c.loop, c.shell.focus().autoArmNotice(), again);
    ui::observe(this, c.loop, c.shell.settingsWarning(), again);
    ui::observe(this, c.loop, c.shell.store().dailyAggregates(),
                [this](const auto&) { parts_->presenters.home().aggregatesChanged(); });
    ui::observe(this, c.loop, c.shell.homeCommand(),
                [this](const std::optional<HomeCommand>& command) {
                    if (!command || command->serial <= context_.homeCommandTaken) return;
                    context_.homeCommandTaken = command->serial;
                    parts_->presenters.home().menuCommand(*command);
                });
    subscriptions_.push_back(c.shell.intent().onWillChange([this] {
        context_.loop.post([alive = QPointer<HomeScreen>(this)] {
            if (alive) alive->publish();
        });
    }));
    // The permissions' snapshot is told before it is stored: read it a turn later.
    subscriptions_.push_back(c.shell.permissions().subscribe([this](const auto&) {
        context_.loop.post([alive = QPointer<HomeScreen>(this)] {
            if (alive) alive->publish();
        });
    }));
    publish();
}

HomeScreen::~HomeScreen() {
    subscriptions_.clear();
    // The view reads the models; it goes first.
    delete parts_->view;
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    parts_->view->setGeometry(rect());
}

void HomeScreen::publish() {
    parts_->presenters.home().setState(home::homeState(context_.shell, context_.localizer));
    parts_->host.publish();
}

}  // namespace lumivex::app
