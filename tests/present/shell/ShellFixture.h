#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/ports/Sound.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/shell/AppShell.h"
#include "support/PresenterWorld.h"
#include "support/ScriptedEngineClassifier.h"

namespace lumivex::testing {

// Notes every step the application object takes on the desktop.
class RecordingPlatform final : public AppShell::Platform {
  public:
    std::vector<std::string> calls;
    std::optional<std::string> serverBinary = "/opt/lumivex/llama-server";
    // What activating does on the desktop besides being noted (the app coming to the front).
    std::function<void()> activated;

    void activateApplication() override {
        calls.push_back("activate");
        if (activated) activated();
    }
    void activateMainWindow() override { calls.push_back("main window"); }
    void removeLegacyDownloads() override { calls.push_back("remove legacy downloads"); }
    void installTerminationGuard() override { calls.push_back("termination guard"); }
    std::optional<std::string> bundledServerBinary() override {
        calls.push_back("server binary");
        return serverBinary;
    }
    void reapOrphanedServers(const std::string& binary) override {
        calls.push_back("reap " + binary);
    }
};

// The manual loop's queues, with one difference: while `holding` is set, work given to the shared
// user-initiated queue (where the access probes run) waits in `held` until a test runs it, or
// forever: a probe that never answers.
class HoldingWorkQueues final : public WorkQueues {
  public:
    explicit HoldingWorkQueues(MainLoop& loop) : loop_(loop) {}
    std::shared_ptr<WorkQueue> serial(const std::string& label) override {
        return loop_.serial(label);
    }
    std::shared_ptr<WorkQueue> userInitiated() override { return shared_; }
    std::shared_ptr<WorkQueue> utility() override { return loop_.utility(); }

    bool holding = false;
    std::vector<WorkQueue::Work> held;

  private:
    class Queue final : public WorkQueue {
      public:
        Queue(HoldingWorkQueues& owner, std::shared_ptr<WorkQueue> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        void async(Work work) override {
            if (owner_.holding) {
                owner_.held.push_back(std::move(work));
            } else {
                inner_->async(std::move(work));
            }
        }
        const std::string& label() const override { return inner_->label(); }

      private:
        HoldingWorkQueues& owner_;
        std::shared_ptr<WorkQueue> inner_;
    };

    LoopWorkQueues loop_;
    std::shared_ptr<WorkQueue> shared_ = std::make_shared<Queue>(*this, loop_.userInitiated());
};

// The application object over a simulated desktop, in the presenters' world, with permissions a
// test sets and counts.
class ShellFixture : public ::testing::Test, protected PresenterWorld {
  protected:
    ShellFixture() {
        defaults.set(Intent::Keys::ambientCategories, Json::array());
        classifier->native = true;
    }

    AppShell& make(bool onboarded = true) {
        defaults.setBool(AppSettings::didOnboard.key, onboarded);
        PermissionCoordinator::Functions f;
        f.screenProbe = [this] {
            probes.push_back("Screen Recording");
            return screen;
        };
        f.screenRequest = f.screenProbe;
        f.openSettings = [](PermissionCapability) { return false; };
        shell = std::make_unique<AppShell>(AppShell::Environment{
            .loop = loop,
            .fileSystem = fs,
            .defaults = defaults,
            .calendar = calendar,
            .localizer = localizer,
            .systemLog = log,
            .diagnostics = log,
            .desktop = desktop.services(activity, queues, loop),
            .classifier = classifier,
            .permissions = f,
            .displays = displays,
            .sound = sound,
            .platform = platform,
        });
        return *shell;
    }

    // Every category off in the active mode, and no rules.
    void guardNothing() {
        Intent& intent = shell->intent();
        for (const auto category : Intent::categoryVocabulary()) {
            intent.setPolicy(CategoryPolicy::off, category, intent.activeModeID());
        }
    }
    void guardOnly(std::string_view category) {
        guardNothing();
        shell->intent().setPolicy(CategoryPolicy::interrupt, category,
                                  shell->intent().activeModeID());
    }
    AppState state() const { return shell->published().state.get(); }

    HoldingWorkQueues queues{loop};
    RecordingProcessActivity activity;
    SimulatedDesktop desktop{loop};
    std::shared_ptr<ScriptedEngineClassifier> classifier =
        std::make_shared<ScriptedEngineClassifier>(loop);
    RecordingPlatform platform;
    PermissionState screen = PermissionState::notRequested();
    std::vector<std::string> probes;
    std::unique_ptr<AppShell> shell;
};

}  // namespace lumivex::testing
