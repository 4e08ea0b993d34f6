#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>
#include <string>

#include "MainWindow.h"
#include "QuitDialog.h"
#include "Scenario.h"
#include "ScenarioDesktop.h"
#include "ShellPerson.h"
#include "TestHooks.h"
#include "ViewSlots.h"
#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/classifier/model/ModelStore.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/desktop/linux/LinuxDesktop.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/LocaleClock.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/LoginItem.h"
#include "lumivex/platform/Logs.h"
#include "lumivex/platform/ProcessActivity.h"
#include "lumivex/platform/ProcessTable.h"
#include "lumivex/platform/Sound.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/platform/WorkQueue.h"
#include "lumivex/present/chip/FocusChipController.h"
#include "lumivex/present/settings/UpdateCheck.h"
#include "lumivex/present/shell/AppShell.h"
#include "lumivex/ui/platform/QtDisplays.h"
#include "lumivex/ui/platform/QtMainLoop.h"

class QMenu;
class QSessionManager;

namespace lumivex::ui::tray {
class MenuBarPanel;
}

namespace lumivex::app {

// How the application was started.
struct Options {
    // The simulated desktop follows this scenario (the simulator's format); the app then keeps
    // its settings and history in memory, so a demonstration touches nothing of the person's.
    std::optional<sim::Scenario> scenario = {};
    // Ends the application after this many seconds (a demonstration or a test).
    std::optional<double> quitAfter = {};
    // Saves pictures of the main window (and of the door when it shows) into this folder.
    std::optional<std::string> screenshots = {};
    // Started without its window (at login): the window stays closed, the app is not activated.
    bool hidden = false;
};

// The application: the services of this desktop, the application object (AppShell) over them,
// and its windows: the main window, Settings, the tray icon, the menus and the alerts.
class LumivexApplication final : public QObject, private AppShell::Platform {
  public:
    explicit LumivexApplication(Options options);
    ~LumivexApplication() override;

    // Prepares, shows the main window (unless hidden) and runs until the application quits.
    int run();
    // Prepares and shows; for tests that drive the event loop themselves.
    void launch();

    AppShell& shell() { return *shell_; }
    const Localizer& localizer() const { return localizer_; }
    MainWindow* mainWindow() const { return mainWindow_; }
    QWidget* settingsWindow() const { return settingsWindow_; }
    QMenuBar* menus() const;
    QAction* action(const QString& objectName) const;
    QuitDialog* openQuitDialog() const;

    // A request to end the application; true when it ended (or will end at once).
    bool requestQuit(QuitReason reason);
    void showSettings();
    // Another launch of the app asked this one to come forward.
    void raiseForAnotherLaunch() { activateMainWindow(); }

  private:
    // AppShell::Platform
    void activateApplication() override;
    void activateMainWindow() override;
    void removeLegacyDownloads() override;
    void installTerminationGuard() override;
    std::optional<std::string> bundledServerBinary() override;
    void reapOrphanedServers(const std::string& binary) override;

    void buildMenus();
    void buildTray();
    void syncFocusChip();
    void refreshTrayPanel();
    void updateCommands();
    void showStartError(const std::optional<std::string>& text);
    void startScenario();
    void takeScreenshot(const QString& name, bool wholeScreen);
    void terminate();

    Options options_;
    AppClock clock_;
    ui::QtMainLoop loop_{clock_};
    ThreadWorkQueues queues_;
    PosixFileSystem files_;
    std::unique_ptr<FileSystem> storeFiles_;  // the person's, or memory for a demonstration
    std::unique_ptr<UserDefaults> defaults_;
    Calendar calendar_;
    CatalogLocalizer localizer_{environmentLocale()};  // the person's locale for times
    std::unique_ptr<SystemLog> systemLog_;
    std::unique_ptr<Sound> sound_;
    std::shared_ptr<DiagnosticsLog> diagnostics_;
    RecordingProcessActivity activity_;
    SimulatedDesktop desktop_{loop_};             // a scenario's desktop
    std::unique_ptr<LinuxDesktop> linuxDesktop_;  // this session's, without a scenario
    ui::QtDisplays displays_;
    PosixProcessTable processes_;
    std::unique_ptr<ModelStore> modelStore_;
    std::shared_ptr<TieredClassifier> classifier_;
    std::unique_ptr<AppShell> shell_;
    std::unique_ptr<ViewContext> context_;
    std::unique_ptr<sim::ScenarioDesktop> scenarioDesktop_;
    std::unique_ptr<sim::ShellPerson> person_;

    QPointer<MainWindow> mainWindow_;
    QPointer<QWidget> settingsWindow_;
    QPointer<QSystemTrayIcon> tray_;
    QPointer<ui::tray::MenuBarPanel> trayPanel_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<LumivexUpdater> updater_;
    std::unique_ptr<FocusChipController> chip_;
    bool chipSyncPosted_ = false;
    std::unique_ptr<DoorOverlay> doorOverlay_;
    std::unique_ptr<InterventionWindows> cardWindows_;
    QPointer<QuitDialog> quitDialog_;
    bool quitting_ = false;
    bool doorShot_ = false;
    std::vector<Subscription> subscriptions_;
    std::unique_ptr<TestHooks> testHooks_;
};

}  // namespace lumivex::app
