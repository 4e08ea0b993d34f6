#include "LumivexApplication.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

#include "lumivex/classifier/DiagnosticsLog.h"
#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/desktop/linux/CanberraSound.h"
#include "lumivex/engine/core/TieredEngineClassifier.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/platform/Resources.h"
#include "lumivex/present/settings/AccessTab.h"
#include "lumivex/present/tray/FocusChipSync.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/ui/chip/FocusChipPanel.h"
#include "lumivex/ui/platform/Observe.h"
#include "lumivex/ui/settings/SettingsWindow.h"
#include "lumivex/ui/tray/MenuBarGlyph.h"
#include "lumivex/ui/tray/MenuBarPanel.h"

namespace lumivex::app {

namespace {

// A demonstration's diagnostics go to the terminal, as the simulator prints them.
class PrintedDiagnostics final : public DiagnosticsLog {
  public:
    explicit PrintedDiagnostics(const Clock& clock) : clock_(clock), start_(clock.now()) {}
    void append(std::string_view line) override {
        std::printf("[%7.1fs] log      %.*s\n", clock_.now() - start_,
                    static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    }

  private:
    const Clock& clock_;
    Date start_;
};

PermissionCoordinator::Functions scenarioPermissions(const sim::Scenario& scenario) {
    PermissionCoordinator::Functions f;
    auto granted = std::make_shared<std::vector<std::string>>(scenario.automation);
    f.browserProbe = [granted](PermissionBrowser browser) {
        for (const auto& name : *granted) {
            if (name == toRaw(browser)) return PermissionState::granted();
        }
        return PermissionState::notRequested();
    };
    f.browserRequest = f.browserProbe;
    const bool screen = scenario.screenRecording;
    f.screenProbe = [screen] {
        return screen ? PermissionState::granted() : PermissionState::notRequested();
    };
    f.screenRequest = f.screenProbe;
    f.openSettings = [](PermissionCapability) { return false; };
    return f;
}

QString text(const Localizer& l, std::string_view key, std::string_view comment) {
    return QString::fromUtf8(l.text(key, comment));
}

}  // namespace

LumivexApplication::LumivexApplication(Options options) : options_(std::move(options)) {
    addEnglishPluralForms(localizer_);
    const bool demo = options_.scenario.has_value();
    const FileDefaults* settingsFile = nullptr;
    if (demo) {
        storeFiles_ = std::make_unique<MemoryFileSystem>();
        auto memory = std::make_unique<MemoryDefaults>();
        memory->set(Intent::Keys::ambientCategories, Json::array());
        memory->setDouble("interval", options_.scenario->interval);
        memory->setBool(AppShell::Keys::didOnboard, true);
        defaults_ = std::move(memory);
        systemLog_ = std::make_unique<MemoryLog>();
        diagnostics_ = std::make_shared<PrintedDiagnostics>(loop_.clock());
    } else {
        storeFiles_ = std::make_unique<PosixFileSystem>();
        auto settings =
            std::make_unique<FileDefaults>(*storeFiles_, FileDefaults::defaultPath(*storeFiles_));
        settingsFile = settings.get();
        defaults_ = std::move(settings);
        systemLog_ = std::make_unique<SyslogSystemLog>();
        diagnostics_ = std::make_shared<FileDiagnosticsLog>(files_, loop_.clock(),
                                                            DiagnosticsLogFolder::application);
    }
    sound_ = std::make_unique<CanberraSound>(*systemLog_);
    modelStore_ = std::make_unique<ModelStore>(files_, queues_, loop_, *diagnostics_);
    classifier_ = std::make_shared<TieredClassifier>(
        loop_, queues_, *diagnostics_,
        EmbeddingClient::bundled(loop_, queues_, files_, *modelStore_, diagnostics_));

    if (demo) {
        scenarioDesktop_ =
            std::make_unique<sim::ScenarioDesktop>(desktop_, [this](const std::string& line) {
                std::printf("[%s] %s\n", QTime::currentTime().toString("HH:mm:ss").toUtf8().data(),
                            line.c_str());
                std::fflush(stdout);
            });
        scenarioDesktop_->setUp(*options_.scenario);
        desktop_.permissions = scenarioPermissions(*options_.scenario);
    } else {
        linuxDesktop_ =
            std::make_unique<LinuxDesktop>(loop_, queues_, localizer_, diagnostics_.get());
    }
    // The scenario's simulated desktop, or this session's.
    const Desktop desktop = linuxDesktop_ ? linuxDesktop_->desktop() : desktop_.desktop();
    Accessibility& accessibility = *desktop.accessibility;

    shell_ = std::make_unique<AppShell>(AppShell::Environment{
        .loop = loop_,
        .fileSystem = *storeFiles_,
        .defaults = *defaults_,
        .calendar = calendar_,
        .localizer = localizer_,
        .systemLog = *systemLog_,
        .diagnostics = *diagnostics_,
        .desktop = desktop.services(activity_, queues_, loop_),
        .classifier = std::make_shared<TieredEngineClassifier>(classifier_),
        .permissions = desktop.permissions,
        .displays = displays_,
        .sound = *sound_,
        .platform = *this,
    });
    if (demo) sim::applyGuards(*options_.scenario, shell_->intent());
    if (settingsFile && settingsFile->loadError()) {
        std::fprintf(stderr, "lumivex: %s\n", settingsFile->loadError()->c_str());
        shell_->reportSettingsSetAside(settingsFile->setAside(),
                                       FileDefaults::defaultPath(*storeFiles_),
                                       !settingsFile->leftOut().empty());
    }
    // No browser here takes commands: the Leave lines say what Leave does instead.
    if (linuxDesktop_) shell_->doorPresenter().setTabsClose(linuxDesktop_->closesTabs());
    // What cannot be observed of this desktop shows as the engine's health.
    const auto& health = *desktop.health;
    shell_->engine().setDesktopHealth(health.get());
    subscriptions_.push_back(
        health.subscribeDidChange([this](const std::optional<std::string>& text) {
            shell_->engine().setDesktopHealth(text);
            if (text) std::fprintf(stderr, "lumivex: %s\n", text->c_str());
        }));
    if (const auto& text = health.get()) std::fprintf(stderr, "lumivex: %s\n", text->c_str());

    // A demonstration keeps the login item in memory, like its settings.
    if (demo) {
        loginItem_ = std::make_unique<MemoryLoginItem>();
    } else {
        const std::string program = XdgAutostartLoginItem::runningProgram().value_or(
            QCoreApplication::applicationFilePath().toStdString());
        loginItem_ = std::make_unique<XdgAutostartLoginItem>(
            files_, std::vector<std::string>{program, "--hidden"});
    }
    // This build carries no update configuration and the platform no update service.
    updater_ = std::make_unique<LumivexUpdater>(UpdateConfiguration{}, *diagnostics_,
                                                LumivexUpdater::Start{});

    context_ = std::make_unique<ViewContext>(ViewContext{
        .shell = *shell_,
        .loop = loop_,
        .localizer = localizer_,
        .calendar = calendar_,
        .defaults = *defaults_,
        .displays = displays_,
        .requestQuit = [this] { requestQuit(QuitReason::userQuit); },
        .openSettings = [this] { showSettings(); },
        .loginItem = loginItem_.get(),
        .updater = updater_.get(),
        .accessibilityTrusted = [a = &accessibility] { return a->isProcessTrusted(); },
        .desktopBrowsers =
            linuxDesktop_ ? std::function<std::vector<std::string>()>([d = linuxDesktop_.get()] {
                return AccessTab::installedBrowserNames(
                    DetectorTables::shared()->browserNamesByBundleIdentifier,
                    [d](std::string_view identifier) {
                        return d->applicationInstalled(identifier);
                    });
            })
                          : nullptr,
        .accessibilityGap = [d = linuxDesktop_.get()]() -> std::optional<std::string> {
            return d ? d->browserOffBus().get() : std::nullopt;
        },
    });

    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow_ = new MainWindow(*context_);
    mainWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    doorOverlay_ = makeDoorOverlay(*context_);
    if (doorOverlay_) shell_->doorPresenter().setOverlay(doorOverlay_.get());
    cardWindows_ = makeCardWindows(*context_);
    if (cardWindows_) shell_->presenter().setWindows(cardWindows_.get());
    buildMenus();
    buildTray();
    testHooks_ = TestHooks::start({.clock = clock_, .loop = loop_});

    // A logout, restart or shutdown ends the application at once.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { requestQuit(QuitReason::logout); });
    subscriptions_.push_back(
        shell_->startError().subscribeDidChange([this](const std::optional<std::string>& error) {
            loop_.post([this, error] { showStartError(error); });
        }));
}

LumivexApplication::~LumivexApplication() {
    testHooks_.reset();
    subscriptions_.clear();
    if (quitDialog_) quitDialog_->done(QDialog::Rejected);
    delete mainWindow_;
    delete settingsWindow_;
    chip_.reset();
    delete trayPanel_;
    delete tray_;
    shell_->doorPresenter().setOverlay(nullptr);
    shell_->presenter().setWindows(nullptr);
    doorOverlay_.reset();
    cardWindows_.reset();
}

void LumivexApplication::launch() {
    if (!options_.hidden) {
        mainWindow_->show();
        // Once the window's first events are through: what the start benchmark waits for.
        QTimer::singleShot(0, this, [] {
            std::printf("lumivex: window shown at %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
        });
    }
    // Protection starts with the application, not with the window.
    shell_->prepareOnce();
    if (options_.scenario) startScenario();
    if (options_.screenshots) {
        QDir().mkpath(QString::fromStdString(*options_.screenshots));
        std::printf("lumivex: screenshots in %s\n", options_.screenshots->c_str());
        std::fflush(stdout);
        QTimer::singleShot(2500, this, [this] { takeScreenshot("main-window", false); });
    }
    const EngineClassifier& classifier = shell_->engine().classifier();
    std::printf("lumivex: ready; classifier %s\n",
                classifier.nativeReady()
                    ? "ready"
                    : ("off: " + classifier.nativeFailure().value_or("")).c_str());
    std::fflush(stdout);
    if (options_.quitAfter) {
        QTimer::singleShot(static_cast<int>(*options_.quitAfter * 1000), this,
                           [this] { requestQuit(QuitReason::terminateSignal); });
    }
}

int LumivexApplication::run() {
    launch();
    return QApplication::exec();
}

void LumivexApplication::startScenario() {
    const auto& scenario = *options_.scenario;
    // The person's steps are played as the simulator plays them: the desktop changes first, then
    // the person's answer at the same moment.
    person_ = std::make_unique<sim::ShellPerson>(*shell_, [](const std::string& line) {
        std::printf("[%s] %s\n", QTime::currentTime().toString("HH:mm:ss").toUtf8().data(),
                    line.c_str());
        std::fflush(stdout);
    });
    for (const auto& step : scenario.timeline) {
        if (step.at <= 0) scenarioDesktop_->apply(step);
    }
    person_->begin(scenario);
    for (const auto& step : scenario.timeline) {
        if (step.at <= 0) {
            person_->apply(step);
            continue;
        }
        loop_.postAfter(step.at, [this, step] {
            scenarioDesktop_->apply(step);
            person_->apply(step);
        });
    }
    subscriptions_.push_back(shell_->published().interventionPhase.subscribeDidChange(
        [this](const InterventionPhase& phase) {
            std::printf(
                "[%s] door     %s\n", QTime::currentTime().toString("HH:mm:ss").toUtf8().data(),
                phase.choice() ? ("choosing: " + phase.choice()->target.presentationLabel).c_str()
                : phase.isRecovering() ? "recovering"
                                       : "watching");
            std::fflush(stdout);
            if (phase.choice() && options_.screenshots && !doorShot_) {
                doorShot_ = true;
                // After the card's last line has arrived (the hint starts at 1.56 s and takes
                // 0.52 s), so the picture shows the whole door.
                QTimer::singleShot(2600, this, [this] { takeScreenshot("door", true); });
            }
        }));
}

void LumivexApplication::takeScreenshot(const QString& name, bool wholeScreen) {
    if (!options_.screenshots) return;
    QPixmap picture;
    if (wholeScreen && QGuiApplication::primaryScreen()) {
        picture = QGuiApplication::primaryScreen()->grabWindow(0);
    }
    if (picture.isNull() && mainWindow_) picture = mainWindow_->grab();
    const QString path =
        QDir(QString::fromStdString(*options_.screenshots)).filePath(name + ".png");
    if (!picture.isNull() && picture.save(path)) {
        std::printf("lumivex: saved %s\n", path.toUtf8().data());
        std::fflush(stdout);
    }
}

// ---- Menus and tray ----

QMenuBar* LumivexApplication::menus() const {
    return mainWindow_->menuBar();
}

QAction* LumivexApplication::action(const QString& objectName) const {
    return mainWindow_->findChild<QAction*>(objectName);
}

QuitDialog* LumivexApplication::openQuitDialog() const {
    return quitDialog_;
}

void LumivexApplication::buildMenus() {
    const Localizer& l = localizer_;
    QMenuBar* bar = mainWindow_->menuBar();
    auto add = [this](QMenu* menu, const QString& name, const QString& title,
                      const QKeySequence& keys, auto slot) {
        QAction* a = menu->addAction(title);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* appMenu = bar->addMenu("Lumivex");
    // Present in every build; enabled only while the update service can start a check.
    QAction* updates =
        add(appMenu, "checkForUpdates",
            text(l, "Check for Updates\xE2\x80\xA6", "App menu: check for a newer version."),
            QKeySequence(), [this] { updater_->check(); });
    updates->setEnabled(updater_->checkEnabled());
    subscriptions_.push_back(updater_->updater().canCheckForUpdates().subscribeDidChange(
        [this, updates = QPointer<QAction>(updates)](const bool& can) {
            loop_.post([updates, can] {
                if (updates) updates->setEnabled(can);
            });
        }));
    appMenu->addSeparator();
    add(appMenu, "settings", text(l, "Settings\xE2\x80\xA6", "App menu: open Settings."),
        QKeySequence("Ctrl+,"), [this] { showSettings(); });
    appMenu->addSeparator();
    add(appMenu, "quit", text(l, "Quit Lumivex", "App menu: quit the application."),
        QKeySequence("Ctrl+Q"), [this] { requestQuit(QuitReason::userQuit); });

    QMenu* view = bar->addMenu(text(l, "View", "Menu title."));
    add(view, "rules", text(l, "Rules", "View menu: open Rules."), QKeySequence("Ctrl+1"),
        [this] { shell_->raiseHome(HomeCommand::Destination::rules); });
    add(view, "review", text(l, "Review", "View menu: open Review."), QKeySequence("Ctrl+2"),
        [this] { shell_->raiseHome(HomeCommand::Destination::review); });

    QMenu* focus = bar->addMenu(text(l, "Focus", "Menu title."));
    add(focus, "startFocus", text(l, "Start a Focus", "Focus menu: start the selected Focus."),
        QKeySequence("Ctrl+Shift+F"), [this] { shell_->quickStartFocus(); });
    add(focus, "endFocus", text(l, "End Focus", "Focus menu: end the running Focus."),
        QKeySequence("Ctrl+Shift+E"), [this] { shell_->endGuard(); });
    add(focus, "pauseFocus",
        text(l, "Pause 15 minutes", "Focus menu: pause the running Focus for 15 minutes."),
        QKeySequence("Ctrl+Shift+P"), [this] { shell_->pauseFocus(); });

    // The enabling follows the engine and the onboarding setting.
    const auto& p = shell_->published();
    auto* observation = new ui::Observation(mainWindow_);
    observation->keep(p.state.subscribeDidChange(
        [this](const AppState&) { loop_.post([this] { updateCommands(); }); }));
    observation->keep(p.interventionPhase.subscribeDidChange(
        [this](const InterventionPhase&) { loop_.post([this] { updateCommands(); }); }));
    observation->keep(defaults_->onChange(std::string(AppShell::Keys::didOnboard),
                                          [this] { loop_.post([this] { updateCommands(); }); }));
    updateCommands();
}

void LumivexApplication::updateCommands() {
    if (!mainWindow_) return;
    const auto c = shell_->commands();
    action("rules")->setEnabled(c.rules);
    action("review")->setEnabled(c.review);
    action("startFocus")->setEnabled(c.startFocus);
    action("endFocus")->setEnabled(c.endFocus);
    action("pauseFocus")->setEnabled(c.pauseFocus);
}

void LumivexApplication::buildTray() {
    // The tray icon stands in for the menu-bar extra: its panel says what is guarded and offers
    // the actions of the moment. The glyph follows whether Always on has anything chosen.
    tray_ = new QSystemTrayIcon(this);
    auto configured = [this] { return alwaysOnConfigured(shell_->intent()); };
    tray_->setIcon(QIcon(QPixmap::fromImage(ui::tray::MenuBarGlyph::render(configured()))));
    tray_->setToolTip("Lumivex");

    using Action = MenuBarPanelModel::Action;
    ui::tray::MenuBarPanel::Host host;
    host.model = [this] {
        return MenuBarPanelModel::make(menuBarPanelInputs(*shell_, localizer_), localizer_,
                                       calendar_);
    };
    host.act = [this](Action action) {
        Engine& engine = shell_->engine();
        switch (action) {
            case Action::dismissChoice:
                (void)engine.handleIntervention(InterventionAction::manualRecovery(loop_.now()));
                break;
            case Action::startFocus:
                shell_->quickStartFocus();
                break;
            case Action::openMain:
                activateMainWindow();
                break;
            case Action::endGrant:
                (void)shell_->assembly().endIntentionalUse();
                break;
            case Action::pause:
                break;  // the menu's two lengths come through `pause`
            case Action::endFocus:
                shell_->endGuard();
                break;
            case Action::resume:
                engine.resume();
                break;
        }
        refreshTrayPanel();
    };
    host.pause = [this](double seconds) {
        shell_->engine().pause(seconds);
        refreshTrayPanel();
    };
    host.openMain = [this] { activateMainWindow(); };
    host.openSettings = [this] { showSettings(); };
    host.quit = [this] { requestQuit(QuitReason::userQuit); };
    trayPanel_ = new ui::tray::MenuBarPanel(std::move(host), localizer_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
        if (!trayPanel_) return;
        if (trayPanel_->isVisible()) {
            trayPanel_->hide();
            return;
        }
        QRect anchor = tray_->geometry();
        if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
        trayPanel_->popUpNear(anchor);
    });
    auto redraw = [this, configured] {
        loop_.post([this, configured] {
            if (tray_) {
                tray_->setIcon(
                    QIcon(QPixmap::fromImage(ui::tray::MenuBarGlyph::render(configured()))));
            }
            refreshTrayPanel();
        });
    };
    subscriptions_.push_back(
        shell_->intent().onAmbientCategories([redraw](const Intent::CategorySet&) { redraw(); }));
    subscriptions_.push_back(
        shell_->intent().onAmbientRules([redraw](const TargetRuleSet&) { redraw(); }));
    const EnginePublished& p = shell_->published();
    auto refresh = [this](auto&&...) { loop_.post([this] { refreshTrayPanel(); }); };
    subscriptions_.push_back(p.state.subscribeDidChange(refresh));
    subscriptions_.push_back(p.interventionPhase.subscribeDidChange(refresh));
    subscriptions_.push_back(p.health.subscribeDidChange(refresh));
    subscriptions_.push_back(shell_->settingsWarning().subscribeDidChange(refresh));
    subscriptions_.push_back(p.intentionalUseStatus.subscribeDidChange(refresh));
    subscriptions_.push_back(p.pausedUntil.subscribeDidChange(refresh));
    subscriptions_.push_back(p.activeCapabilities.subscribeDidChange(refresh));
    subscriptions_.push_back(shell_->guardLifecycle().endsAt().subscribeDidChange(refresh));
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();

    // The countdown chip beside the notch, kept in step with everything it shows.
    chip_ = std::make_unique<FocusChipController>(loop_, localizer_, *diagnostics_,
                                                  ui::chip::FocusChipPanel::opener(loop_));
    auto sync = [this](auto&&...) {
        if (chipSyncPosted_) return;
        chipSyncPosted_ = true;
        loop_.post([this] {
            chipSyncPosted_ = false;
            syncFocusChip();
        });
    };
    subscriptions_.push_back(shell_->chipInputChanged().subscribe(sync));
    subscriptions_.push_back(defaults_->onChange(std::string(AppShell::Keys::showNotchChip), sync));
    subscriptions_.push_back(defaults_->onChange(std::string(kSimulatedNotchKey), sync));
    syncFocusChip();
}

void LumivexApplication::refreshTrayPanel() {
    if (trayPanel_ && trayPanel_->isVisible()) trayPanel_->refresh();
}

void LumivexApplication::syncFocusChip() {
    if (!chip_) return;
    FocusChipCommands commands;
    commands.activateMainWindow = [this] { activateMainWindow(); };
    commands.skipRest = [this] { shell_->skipRest(); };
    commands.answerBoundary = [this](const FocusBoundaryOffer& offer) {
        shell_->answerBoundary(offer);
    };
    lumivex::syncFocusChip(
        focusChipInputs(*shell_, *defaults_, builtInChipScreen(displays_, *defaults_)), *chip_,
        commands, localizer_);
}

void LumivexApplication::showSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = makeSettingsView(*context_, nullptr);
        settingsWindow_->setWindowTitle(text(localizer_, "Settings", "Settings window title."));
    }
    if (!settingsWindow_->isVisible()) {
        // Wholly on screen, over the main window when it shows, its title bar included.
        const bool nearMain = mainWindow_ && mainWindow_->isVisible();
        QScreen* screen = nearMain ? mainWindow_->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            constexpr int kTitleBar = 32;
            const QRect available = screen->availableGeometry();
            if (settingsWindow_->height() + kTitleBar > available.height()) {
                settingsWindow_->setFixedHeight(std::max(200, available.height() - kTitleBar));
            }
            const QRect r = ui::settings::SettingsWindow::placement(
                settingsWindow_->size() + QSize(0, kTitleBar), available,
                nearMain ? mainWindow_->frameGeometry() : QRect());
            settingsWindow_->move(r.topLeft());
        }
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void LumivexApplication::showStartError(const std::optional<std::string>& error) {
    if (!error || !mainWindow_) return;
    auto* alert = new QMessageBox(mainWindow_);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName("focusNotStarted");
    alert->setWindowTitle(
        text(localizer_, "Focus not started", "Alert title: a Focus start was refused."));
    alert->setText(
        text(localizer_, "Focus not started", "Alert title: a Focus start was refused."));
    alert->setInformativeText(QString::fromStdString(*error));
    QPushButton* ok =
        alert->addButton(text(localizer_, "OK", "Alert button."), QMessageBox::RejectRole);
    alert->setEscapeButton(ok);
    connect(alert, &QMessageBox::finished, this, [this] { shell_->clearStartError(); });
    alert->open();
}

// ---- Quitting ----

bool LumivexApplication::requestQuit(QuitReason reason) {
    if (quitting_) return true;
    if (quitDialog_) return false;  // already asking
    const bool go = shell_->quitGate().shouldTerminate(reason, [this](const std::string& summary) {
        QuitDialog dialog(summary, localizer_,
                          mainWindow_ && mainWindow_->isVisible() ? mainWindow_.data() : nullptr);
        quitDialog_ = &dialog;
        const QuitAnswer answer = dialog.ask();
        quitDialog_ = nullptr;
        return answer;
    });
    if (go) terminate();
    return go;
}

void LumivexApplication::terminate() {
    quitting_ = true;
    if (options_.screenshots) takeScreenshot("main-window-end", false);
    // Every embedding server this process started ends with it.
    EmbeddingClient::terminateLiveServers();
    QCoreApplication::quit();
}

// ---- AppShell::Platform ----

void LumivexApplication::activateApplication() {
    // Started without its window (at login), the application stays in the background.
    if (!mainWindow_ || !mainWindow_->isVisible()) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void LumivexApplication::activateMainWindow() {
    if (!mainWindow_) return;
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void LumivexApplication::removeLegacyDownloads() {
    if (options_.scenario) return;  // a demonstration touches none of the person's files
    modelStore_->removeLegacyONNXDownloads();
}

void LumivexApplication::installTerminationGuard() {
    EmbeddingClient::installTerminationGuard();
}

std::optional<std::string> LumivexApplication::bundledServerBinary() {
    auto binary = EmbeddingClient::bundledServerBinary();
    if (!binary || !files_.exists(*binary)) return std::nullopt;
    return binary;
}

void LumivexApplication::reapOrphanedServers(const std::string& binary) {
    EmbeddingClient::reapOrphanedServers(binary, processes_, *diagnostics_, *LiveServers::shared(),
                                         &loop_);
}

}  // namespace lumivex::app
