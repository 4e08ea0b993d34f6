#include "lumivex/present/shell/AppShell.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

#include <algorithm>
#include <variant>

#include "lumivex/engine/ladder/CategoryTables.h"
#include "lumivex/model/GuardArming.h"
#include "lumivex/observation/CapabilitySnapshotBuilder.h"
#include "lumivex/present/AppSettings.h"

namespace lumivex {

AppShell::AppShell(Environment environment) : env_(std::move(environment)), reactions_(env_.loop) {
    // The notch chip has no panel on this platform; `chipInputChanged` stands in for its
    // controller, and whoever draws a countdown observes it.
    store_ = std::make_unique<BetaEventStore>(BetaEventStore::Environment{
        env_.fileSystem, env_.defaults, env_.loop, env_.calendar, env_.systemLog, env_.localizer});
    intent_ = std::make_unique<Intent>(store_->preferences(), env_.loop.clock(), env_.localizer);
    settingsSetAside_ =
        std::make_unique<SettingsSetAside>(env_.defaults, env_.fileSystem, env_.localizer);
    assembly_ = std::make_unique<EngineAssembly>(EngineAssembly::Environment{
        .desktop = env_.desktop,
        .store = *store_,
        .intent = *intent_,
        .classifier = env_.classifier,
        .calendar = env_.calendar,
        .localizer = env_.localizer,
        .diagnostics = env_.diagnostics,
    });
    MainLoop& loop = env_.loop;
    commitmentPolicy_ = std::make_unique<CommitmentPolicy>(
        store_->preferences(), [&loop] { return loop.now(); }, env_.calendar);
    notchCountdown_ = std::make_unique<NotchCountdownSource>(env_.loop.clock(), env_.localizer);
    engineAdapter_ = std::make_unique<EngineInterventionAdapter>(assembly_->engine());
    presenter_ = std::make_unique<InterventionPresenter>(InterventionPresenter::Environment{
        .engine = *engineAdapter_,
        .loop = env_.loop,
        .localizer = env_.localizer,
        .countdown = *notchCountdown_,
        .protectedTask = [this] { return currentFocusTask(); },
    });

    // Sleep, wake and terminated applications are followed by the application itself, so they
    // work with the main window closed too.
    auto& workspace = *env_.desktop.workspace;
    subscriptions_.push_back(
        workspace.screensDidSleep.subscribe(lifetime_.guard([this] { handleSleep(); })));
    subscriptions_.push_back(
        workspace.screensDidWake.subscribe(lifetime_.guard([this] { handleWake(); })));
    subscriptions_.push_back(workspace.applicationTerminated.subscribe(
        lifetime_.guard([this](const std::optional<std::string>& bundleIdentifier) {
            handleApplicationTerminated(bundleIdentifier);
        })));
    focus_ = std::make_unique<FocusControl>(FocusControl::Environment{
        .loop = env_.loop,
        .localizer = env_.localizer,
        .assembly = *assembly_,
        .store = *store_,
        .intent = *intent_,
        .policy = *commitmentPolicy_,
        .accessibility = *env_.desktop.accessibility,
        .sound = env_.sound,
        .permissions = [this]() -> PermissionCoordinator& { return permissions(); },
        .guardLifecycle = [this]() -> WorkGuardLifecycle& { return guardLifecycle(); },
        .didOnboard = [this] { return didOnboard(); },
        .activateMainWindow = [this] { env_.platform.activateMainWindow(); },
    });
}

AppShell::~AppShell() {
    focus_.reset();
    scheduleTimer_.cancel();
    capabilityRefresh_.cancel();
    subscriptions_.clear();
    assembly_->setOnInterventionEffects(nullptr);
}

DoorPresenter& AppShell::doorPresenter() {
    if (!doorPresenter_) {
        doorPresenter_ = std::make_unique<DoorPresenter>(DoorPresenter::Environment{
            .engine = *engineAdapter_,
            .loop = env_.loop,
            .localizer = env_.localizer,
            .diagnostics = env_.diagnostics,
            .workspace = *env_.desktop.workspace,
            .capture = *env_.desktop.capture,
            .displays = env_.displays,
        });
    }
    return *doorPresenter_;
}

PermissionCoordinator& AppShell::permissions() {
    if (!permissions_) {
        permissions_ = std::make_unique<PermissionCoordinator>(env_.loop, env_.desktop.queues,
                                                               store_->preferences(),
                                                               env_.localizer, env_.permissions);
    }
    return *permissions_;
}

WorkGuardLifecycle& AppShell::guardLifecycle() {
    if (!guardLifecycle_) guardLifecycle_ = std::make_unique<WorkGuardLifecycle>(env_.loop);
    return *guardLifecycle_;
}

bool AppShell::didOnboard() const {
    return AppSettings::didOnboard.read(store_->preferences());
}

void AppShell::finishOnboarding() {
    AppSettings::didOnboard.write(store_->preferences(), true);
}

std::optional<std::string> AppShell::currentFocusTask() const {
    const auto& current = commitmentPolicy_->current();
    if (!current) return std::nullopt;
    return current->protectedTask;
}

void AppShell::activateOnce() {
    if (didActivate_) return;
    didActivate_ = true;
    env_.platform.activateApplication();
}

DisplayHandOver AppShell::displayHandOver(std::int64_t process) const {
    DisplayHandOver out;
    out.process = process;
    out.writtenAt = env_.loop.now();
    out.focus = focus().carriedFocus();
    out.continues = assembly_->engine().dispatcher().continueClocks();
    return out;
}

void AppShell::carryAcrossDisplayReturn(const DisplayHandOver& handOver) {
    if (handOver.focus) focus().carryAcrossDisplayReturn(*handOver.focus);
    assembly_->engine().dispatcher().carryContinueClocks(handOver.continues);
}

void AppShell::prepareOnce() {
    if (didPrepare_) return;
    didPrepare_ = true;
    activateOnce();
    auto& platform = env_.platform;
    platform.removeLegacyDownloads();
    platform.installTerminationGuard();
    if (const auto binary = platform.bundledServerBinary()) platform.reapOrphanedServers(*binary);

    // The engine's effects go to the intervention presenter, which mirrors grants and holds into
    // the countdown.
    std::weak_ptr<void> alive = lifetime_.weak();
    assembly_->setOnInterventionEffects(
        [this, alive](const std::vector<InterventionEffect>& effects) {
            if (!alive.expired() && presenter_) presenter_->consume(effects);
        });
    subscriptions_.push_back(
        notchCountdown_->changed().subscribe(lifetime_.guard([this](Change) { syncFocusChip(); })));

    WorkGuardLifecycle& lifecycle = guardLifecycle();
    reactions_.start({.engine = published(),
                      .guardLifecycle = lifecycle,
                      .noteGuardEnd = lifetime_.guard([this](std::optional<Date> end) {
                          assembly_->focusCycle().noteFocusGuardEnd(end);
                      })},
                     lifetime_.guard([this](const std::optional<FocusCycleState>& was,
                                            const std::optional<FocusCycleState>& now) {
                         syncFocusChip();
                         focus_->holdGuardEndAtBoundary(was, now);
                     }),
                     lifetime_.guard([this] { syncFocusChip(); }));

    engine().start();

    if (const auto& grant = published().intentionalUseStatus.get()) {
        notchCountdown_->presentGrant(grant->target.presentationLabel,
                                      std::max(0.0, grant->expiresAt - env_.loop.now()));
    }
    presenter_->syncHoldLine();

    quitGate_.install({
        .armedSummary = [this, alive]() -> std::optional<std::string> {
            if (alive.expired()) return std::nullopt;
            return armedSummary(armedState(), env_.localizer, env_.calendar);
        },
        .pauseForQuitDialog =
            [this, alive] {
                if (!alive.expired()) engine().pause(kQuitPause);
            },
        .recordQuitOutcome =
            [this, alive](std::string_view answer) {
                if (!alive.expired()) engine().recordQuitDialogOutcome(answer);
            },
        .tearDownInterventionSurfaces =
            [this, alive] {
                if (!alive.expired()) doorPresenter().teardownSurfaces();
            },
    });
    // The door is live from the start.
    doorPresenter();

    if (didOnboard()) {
        // The probe's answer reaches the engine as it lands. A change of the capabilities starts
        // a new observation generation, which drops a read then under way: left to the refresh
        // below, the answer (here in a few milliseconds) would come in while the first tick's
        // read of the window in front is still being recognised, and a guarded window there
        // would wait a tick longer for its door. The refresh below then finds nothing new.
        // With the answer in, the engine can judge the window in front: its first tick comes at
        // once rather than after the timer's interval.
        permissions().retry(PermissionCapability::screenRecording(), lifetime_.guard([this] {
            refreshCapabilities();
            engine().tickFirstSoon();
        }));
        refreshCapabilities();
        capabilityRefresh_ = env_.loop.postAfter(
            kCapabilityRefreshDelay, lifetime_.guard([this] { refreshCapabilities(); }));
        if (didOnboard()) applySchedule();
        focus_->autoArmGuard();
    }

    scheduleTimer_ = env_.loop.repeat(kScheduleInterval, 0, lifetime_.guard([this] {
        if (didOnboard()) applySchedule();
    }));
}

void AppShell::refreshCapabilities() {
    engine().updateCapabilities(focus_->capabilitySnapshot());
}

void AppShell::applySchedule() {
    intent_->applySchedule(env_.loop.now(), env_.calendar);
}

ArmedState AppShell::armedState() const {
    ArmedState armed;
    armed.state = published().state.get();
    armed.focusResumes = armed.state == AppState::watching && focus_->resumesAtNextStart();
    armed.phase = published().interventionPhase.get();
    for (const auto& [category, at] : intent_->pendingAmbientOff()) {
        armed.pendingAmbientOff.push_back(at);
    }
    armed.ambientArmed = assembly_->engine().ambientArmed();
    for (const auto& category : intent_->ambientCategories()) {
        armed.ambientCategories.insert(category);
    }
    return armed;
}

// ---- Menus ----

CommandEnabling AppShell::commands() const {
    return commandEnabling(didOnboard(), published().state.get(),
                           published().interventionPhase.get());
}

void AppShell::raiseHome(HomeCommand::Destination destination) {
    env_.platform.activateMainWindow();
    const auto& current = homeCommand_.get();
    homeCommand_.set(HomeCommand{destination, current ? current->serial + 1 : 1});
}

// ---- Desktop events ----

void AppShell::handleSleep() {
    // Only a watching engine pauses: a timed pause keeps its end, and idle stays idle.
    if (published().state.get() != AppState::watching) return;
    engine().pause(std::nullopt);
    sleepPaused_ = true;
}

void AppShell::handleWake() {
    if (sleepPaused_) {
        sleepPaused_ = false;
        if (published().state.get() == AppState::paused && !published().pausedUntil.get()) {
            engine().resume();
        }
    }
    if (guardLifecycle_) guardLifecycle_->recheck();
}

void AppShell::handleApplicationTerminated(const std::optional<std::string>& bundleIdentifier) {
    engine().handleObservedApplicationTermination(bundleIdentifier);
}

void AppShell::recordRehearsalOutcome(bool completed) {
    store_->record(
        {.kind = completed ? BetaEventKind::rehearsalCompleted : BetaEventKind::rehearsalSkipped,
         .scope = EventScope::product(),
         .source = BetaEventSource::rehearsal,
         .mode = InterventionMode::rehearsal,
         .outcome = completed ? BetaEventOutcome::completed : BetaEventOutcome::skipped});
}

}  // namespace lumivex
