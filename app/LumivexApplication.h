#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "AppQuit.h"
#include "AppScreenshots.h"
#include "AppServices.h"
#include "MainWindow.h"
#include "QuitDialog.h"
#include "ViewSlots.h"
#include "lumivex/present/shell/DisplayHandOver.h"
#include "lumivex/scenario/Scenario.h"

class QAction;
class QMenuBar;

namespace lumivex::x11 {
class GlDriverWarmup;
}

namespace lumivex::app {

class AppMenus;
class AppTray;
class CountdownChip;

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
    // Started for the display by the run before it, with what it handed over (DisplayReturn).
    std::optional<DisplayHandOver> handOver = {};
};

// The application: its start-up (AppServices: the services and the application object), its
// windows (the main window, Settings, the door and the card panel, the start alert), and the
// parts that each do one job: the menus, the tray, the countdown chip, quitting, and a
// demonstration's scenario.
class LumivexApplication final : public QObject {
  public:
    explicit LumivexApplication(Options options);
    ~LumivexApplication() override;

    // Prepares, shows the main window (unless hidden) and runs until the application quits.
    int run();
    // Shows and prepares; for tests that drive the event loop themselves. With the window, the
    // guard starts on the turn after the window's first exposure (a second at most), without
    // waiting for the sky's GL.
    void launch();

    AppShell& shell() { return services_->shell(); }
    const Localizer& localizer() const { return services_->localizer(); }
    MainWindow* mainWindow() const { return mainWindow_; }
    QWidget* settingsWindow() const { return settingsWindow_; }
    QMenuBar* menus() const;
    QAction* action(const QString& objectName) const;
    QuitDialog* openQuitDialog() const { return quit_->openDialog(); }

    // A request to end the application; true when it ended (or will end at once).
    bool requestQuit(QuitReason reason) { return quit_->request(reason); }
    void showSettings();
    // Another launch of the app asked this one to come forward.
    void raiseForAnotherLaunch() { activateMainWindow(); }
    // What a start for the display carries on with: the running Focus, the doors' Continues and
    // the main window (the one this start was handed, until it has shown its own).
    DisplayHandOver displayHandOver() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // How long a start without the window waits for a system tray before it opens the window.
    static constexpr double kNoTrayWait = 30;

    void activateApplication();
    void activateMainWindow();
    // Opens the window of a start without it, when no tray came for the icon.
    void openWithoutTray();
    void showStartError(const std::optional<std::string>& text);
    // Loads the GL driver for the sky on a thread of its own, after the window's first paint.
    void warmUpGlDriver();
    // Lets the warm-up go `afterMs` from now, or later once it is over.
    void letWarmupGoWhenIdle(int afterMs);
    // Lets the warm-up go (the driver has started, or there is none) and says so on stdout.
    void endWarmup();
    // Starts protection, the demonstration and the screenshots; once.
    void startGuard();
    // Puts the main window where the run before a start for the display had it, within the
    // screen; false when that window was not shown.
    bool placeCarriedWindow(const CarriedWindow& window);

    Options options_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<x11::GlDriverWarmup> glWarmup_;  // while the window is first made
    std::unique_ptr<ViewContext> context_;
    std::unique_ptr<AppScreenshots> screenshots_;

    QPointer<MainWindow> mainWindow_;
    QPointer<QWidget> settingsWindow_;
    std::unique_ptr<DoorOverlay> doorOverlay_;
    std::unique_ptr<InterventionWindows> cardWindows_;
    QPointer<AppMenus> menus_;
    std::unique_ptr<AppTray> tray_;
    std::unique_ptr<CountdownChip> chip_;
    std::unique_ptr<AppQuit> quit_;
    std::vector<Subscription> subscriptions_;
    // The test build's hooks (TestHooks.h); none in the release program.
    std::unique_ptr<QObject> testHooks_;
    bool guardStarted_ = false;
    // The main window has been shown in this start.
    bool windowShown_ = false;
};

}  // namespace lumivex::app
