#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppClock.h"
#include "Demonstration.h"
#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/classifier/model/ModelStore.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/desktop/linux/LinuxDesktop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/ports/ProcessTable.h"
#include "lumivex/platform/ports/Sound.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/system/PosixProcessTable.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/LocaleClock.h"
#include "lumivex/present/settings/UpdateCheck.h"
#include "lumivex/present/shell/AppShell.h"
#include "lumivex/ui/platform/QtDisplays.h"
#include "lumivex/ui/platform/QtMainLoop.h"

namespace lumivex::app {

// The application's start-up: the services of this desktop (or of a demonstration's simulated
// one), the person's settings and history (or memory), the classifier, and the application object
// (AppShell) over them, with the login item and the update wrapper Settings shows. It is the
// application object's platform: the start-up preparation's steps on this system, and the
// window's activation, which the windows hand in once they exist.
class AppServices final : public QObject, private AppShell::Platform {
  public:
    // `demonstration` plays a scenario on the simulated desktop; without one the services are
    // this session's.
    explicit AppServices(const sim::Scenario* scenario);
    ~AppServices() override;

    struct Windows {
        std::function<void()> activateApplication;
        std::function<void()> activateMainWindow;
    };
    void setWindows(Windows windows) { windows_ = std::move(windows); }

    AppShell& shell() { return *shell_; }
    AppClock& clock() { return clock_; }
    ui::QtMainLoop& loop() { return loop_; }
    const Localizer& localizer() const { return localizer_; }
    const Calendar& calendar() const { return calendar_; }
    UserDefaults& defaults() { return *defaults_; }
    const ui::QtDisplays& displays() const { return displays_; }
    DiagnosticsLog& diagnostics() { return *diagnostics_; }
    LoginItem& loginItem() { return *loginItem_; }
    LumivexUpdater& updater() { return *updater_; }
    // Null for a demonstration.
    LinuxDesktop* linuxDesktop() const { return linuxDesktop_.get(); }
    Demonstration* demonstration() const { return demonstration_.get(); }
    // The accessibility of the desktop in use.
    Accessibility& accessibility();

  private:
    // AppShell::Platform
    void activateApplication() override;
    void activateMainWindow() override;
    void removeLegacyDownloads() override;
    void installTerminationGuard() override;
    std::optional<std::string> bundledServerBinary() override;
    void reapOrphanedServers(const std::string& binary) override;

    // Shows the desktop's health as the engine's, and tells the door whether tabs close.
    void followDesktop(const Desktop& desktop);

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
    SimulatedDesktop desktop_{loop_};  // a scenario's desktop
    std::unique_ptr<Demonstration> demonstration_;
    std::unique_ptr<LinuxDesktop> linuxDesktop_;  // this session's, without a scenario
    ui::QtDisplays displays_;
    PosixProcessTable processes_;
    std::unique_ptr<ModelStore> modelStore_;
    std::shared_ptr<TieredClassifier> classifier_;
    std::unique_ptr<AppShell> shell_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<LumivexUpdater> updater_;
    Windows windows_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
