#include "AppServices.h"

#include <QCoreApplication>
#include <cstdio>

#include "lumivex/classifier/DiagnosticsLog.h"
#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/desktop/linux/CanberraSound.h"
#include "lumivex/engine/core/TieredEngineClassifier.h"
#include "lumivex/model/EnglishPluralForms.h"
#include "lumivex/platform/simulated/MemoryLoginItem.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/platform/system/XdgAutostartLoginItem.h"

namespace lumivex::app {

AppServices::AppServices(const sim::Scenario* scenario) {
    addEnglishPluralForms(localizer_);
    const FileDefaults* settingsFile = nullptr;
    if (scenario) {
        demonstration_ = std::make_unique<Demonstration>(*scenario, desktop_);
        storeFiles_ = std::make_unique<MemoryFileSystem>();
        defaults_ = demonstration_->makeDefaults();
        systemLog_ = std::make_unique<MemoryLog>();
        diagnostics_ = demonstration_->makeDiagnostics(loop_.clock());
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

    if (demonstration_) {
        desktop_.permissions = demonstration_->permissions(localizer_);
    } else {
        linuxDesktop_ =
            std::make_unique<LinuxDesktop>(loop_, queues_, localizer_, diagnostics_.get());
    }
    // The scenario's simulated desktop, or this session's.
    const Desktop desktop = linuxDesktop_ ? linuxDesktop_->desktop() : desktop_.desktop();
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
    if (demonstration_) demonstration_->applyGuards(*shell_);
    if (settingsFile && settingsFile->loadError()) {
        std::fprintf(stderr, "lumivex: %s\n", settingsFile->loadError()->c_str());
        shell_->reportSettingsSetAside(settingsFile->setAside(),
                                       FileDefaults::defaultPath(*storeFiles_),
                                       !settingsFile->leftOut().empty());
    }
    followDesktop(desktop);

    // A demonstration keeps the login item in memory, like its settings.
    if (demonstration_) {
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
}

AppServices::~AppServices() {
    subscriptions_.clear();
    if (demonstration_) demonstration_->stop();
}

void AppServices::followDesktop(const Desktop& desktop) {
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
}

Accessibility& AppServices::accessibility() {
    return linuxDesktop_ ? *linuxDesktop_->accessibility : *desktop_.accessibility;
}

// ---- AppShell::Platform ----

void AppServices::activateApplication() {
    if (windows_.activateApplication) windows_.activateApplication();
}

void AppServices::activateMainWindow() {
    if (windows_.activateMainWindow) windows_.activateMainWindow();
}

void AppServices::removeLegacyDownloads() {
    if (demonstration_) return;  // a demonstration touches none of the person's files
    modelStore_->removeLegacyONNXDownloads();
}

void AppServices::installTerminationGuard() {
    EmbeddingClient::installTerminationGuard();
}

std::optional<std::string> AppServices::bundledServerBinary() {
    auto binary = EmbeddingClient::bundledServerBinary();
    if (!binary || !files_.exists(*binary)) return std::nullopt;
    return binary;
}

void AppServices::reapOrphanedServers(const std::string& binary) {
    EmbeddingClient::reapOrphanedServers(binary, processes_, *diagnostics_, *LiveServers::shared(),
                                         &loop_);
}

}  // namespace lumivex::app
