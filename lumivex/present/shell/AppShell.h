#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/model/CommitmentPolicy.h"
#include "lumivex/model/FocusBoundaryOffer.h"
#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/Sound.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/EngineInterventionAdapter.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/shell/FocusControl.h"
#include "lumivex/present/shell/ProcessReactions.h"
#include "lumivex/present/shell/QuitConfirmation.h"
#include "lumivex/present/shell/SettingsSetAside.h"
#include "lumivex/present/shell/ShellCommands.h"
#include "lumivex/present/shell/WorkGuardLifecycle.h"

namespace lumivex {

class BetaEventStore;

class Intent;

// The application object without its windows: it makes the long-lived objects once, in order,
// and owns them for the life of the process; runs the one-time preparation at start-up; follows
// sleep and terminated applications; and holds the quit confirmation's hooks. Starting and ending
// a Focus is its FocusControl's (`focus()`). The Qt application wraps it with the windows, the
// menus and the tray. Main loop only.
class AppShell {
  public:
    // What the application does on the desktop besides the engine's own work.
    class Platform {
      public:
        virtual ~Platform() = default;
        // Brings the application to the front (not its windows).
        virtual void activateApplication() = 0;
        // Brings the application and its main window to the front, showing the window when it
        // is closed.
        virtual void activateMainWindow() = 0;
        virtual void removeLegacyDownloads() = 0;
        virtual void installTerminationGuard() = 0;
        virtual std::optional<std::string> bundledServerBinary() = 0;
        virtual void reapOrphanedServers(const std::string& binary) = 0;
    };

    struct Environment {
        MainLoop& loop;
        FileSystem& fileSystem;
        UserDefaults& defaults;
        const Calendar& calendar;
        const Localizer& localizer;
        SystemLog& systemLog;
        DiagnosticsLog& diagnostics;
        DesktopServices desktop;
        std::shared_ptr<EngineClassifier> classifier;
        PermissionCoordinator::Functions permissions;
        const Displays& displays;
        Sound& sound;
        Platform& platform;
    };

    static constexpr TimeInterval kScheduleInterval = 20;
    static constexpr TimeInterval kCapabilityRefreshDelay = 2.5;
    static constexpr TimeInterval kQuitPause = 900;
    static constexpr TimeInterval kExtendSeconds = FocusControl::kExtendSeconds;

    explicit AppShell(Environment environment);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // ---- The long-lived objects ----
    BetaEventStore& store() { return *store_; }
    Intent& intent() { return *intent_; }
    EngineAssembly& assembly() { return *assembly_; }
    Engine& engine() { return assembly_->engine(); }
    const EnginePublished& published() const { return assembly_->published(); }
    CommitmentPolicy& commitmentPolicy() { return *commitmentPolicy_; }
    NotchCountdownSource& notchCountdown() { return *notchCountdown_; }
    InterventionPresenter& presenter() { return *presenter_; }
    // Made on first use.
    DoorPresenter& doorPresenter();
    PermissionCoordinator& permissions();
    // The desktop services the views read directly (onboarding's running apps and trust).
    Workspace& workspace() { return *env_.desktop.workspace; }
    Accessibility& accessibility() { return *env_.desktop.accessibility; }
    WorkGuardLifecycle& guardLifecycle();
    QuitGate& quitGate() { return quitGate_; }
    const ProcessReactions& reactions() const { return reactions_; }
    // The desktop services the application was made with (Home reads accessibility trust and the
    // running apps through them).
    const DesktopServices& desktop() const { return env_.desktop; }
    // The engine as the door and card surfaces see it.
    const InterventionEngine& interventionEngine() const { return *engineAdapter_; }
    DiagnosticsLog& diagnostics() { return env_.diagnostics; }
    // Starting and ending a Focus.
    FocusControl& focus() { return *focus_; }
    const FocusControl& focus() const { return *focus_; }

    // ---- State ----
    bool didPrepare() const { return didPrepare_; }
    bool didOnboard() const;
    void finishOnboarding();
    // The settings file found at launch could not be read (see SettingsSetAside): told once by
    // the application, shown as a health warning until the person dismisses it.
    void reportSettingsSetAside(const std::optional<std::string>& keptAt, const std::string& file,
                                bool partly = false) {
        settingsSetAside_->report(keptAt, file, partly);
    }
    const Published<std::optional<std::string>>& settingsWarning() const {
        return settingsSetAside_->warning();
    }
    void dismissSettingsWarning() { settingsSetAside_->dismiss(); }
    const Published<std::optional<HomeCommand>>& homeCommand() const { return homeCommand_; }
    bool scheduleTimerRunning() const { return scheduleTimer_.isActive(); }
    // Told when something the chip shows changed (the chip itself is drawn elsewhere).
    const Signal<>& chipInputChanged() const { return chipInputChanged_; }
    // The protected task of the current commitment.
    std::optional<std::string> currentFocusTask() const;

    // ---- Start-up ----
    // Brings the application to the front, once per process: as the main window first shows, or
    // as the preparation starts when no window showed before it. A preparation that runs a
    // moment after the show leaves the front to whatever the person brought forward since.
    void activateOnce();
    // The one-time preparation: wires the engine's effects to the surfaces, starts the reactions
    // and the engine, installs the quit hooks and, once onboarded, probes access, applies
    // schedules and resumes a Focus. A second call does nothing.
    void prepareOnce();

    // ---- A start for the display (the process starts itself again in place) ----
    // What this start hands the next one, as written by process `process` now: the running
    // Focus (or the one it was handed and has not taken on yet) and the day's Continues of each
    // door. The window is the application's to add.
    DisplayHandOver displayHandOver(std::int64_t process) const;
    // Carries on with what the start before this one handed over: the doors' Continues at once,
    // the Focus as the preparation resumes it.
    void carryAcrossDisplayReturn(const DisplayHandOver& handOver);

    // ---- Menus ----
    CommandEnabling commands() const;
    void raiseHome(HomeCommand::Destination destination);

    // Onboarding's rehearsal, completed or skipped, in the history.
    void recordRehearsalOutcome(bool completed);

    // ---- Desktop events ----
    void handleSleep();
    void handleWake();
    void handleApplicationTerminated(const std::optional<std::string>& bundleIdentifier);

  private:
    void refreshCapabilities();
    void applySchedule();
    void syncFocusChip() { chipInputChanged_.emit(); }
    ArmedState armedState() const;

    Environment env_;
    // The order of construction is the order of these members.
    ProcessReactions reactions_;
    std::unique_ptr<BetaEventStore> store_;
    std::unique_ptr<Intent> intent_;
    std::unique_ptr<EngineAssembly> assembly_;
    std::unique_ptr<CommitmentPolicy> commitmentPolicy_;
    std::unique_ptr<NotchCountdownSource> notchCountdown_;
    std::unique_ptr<EngineInterventionAdapter> engineAdapter_;
    std::unique_ptr<InterventionPresenter> presenter_;
    std::unique_ptr<FocusControl> focus_;
    // Lazy.
    std::unique_ptr<DoorPresenter> doorPresenter_;
    std::unique_ptr<PermissionCoordinator> permissions_;
    std::unique_ptr<WorkGuardLifecycle> guardLifecycle_;

    QuitGate quitGate_;
    bool didPrepare_ = false;
    bool didActivate_ = false;
    std::unique_ptr<SettingsSetAside> settingsSetAside_;
    Published<std::optional<HomeCommand>> homeCommand_;
    TaskHandle scheduleTimer_;
    TaskHandle capabilityRefresh_;
    // A pause that the system's sleep began, to be resumed on wake.
    bool sleepPaused_ = false;
    Signal<> chipInputChanged_;
    std::vector<Subscription> subscriptions_;
    Lifetime lifetime_;  // last: dies first
};

}  // namespace lumivex
