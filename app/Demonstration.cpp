#include "Demonstration.h"

#include <QTime>
#include <cstdio>

#include <map>

#include "lumivex/model/Intent.h"
#include "lumivex/observation/DetectorTables.h"
#include "lumivex/present/AppSettings.h"
#include "lumivex/present/settings/AccessTab.h"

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

// One line to the terminal, stamped with the wall clock's time.
void print(const std::string& line) {
    std::printf("[%s] %s\n", QTime::currentTime().toString("HH:mm:ss").toUtf8().data(),
                line.c_str());
    std::fflush(stdout);
}

}  // namespace

Demonstration::Demonstration(const sim::Scenario& scenario, SimulatedDesktop& desktop)
    : scenario_(scenario), desktop_(desktop, print) {
    desktop_.setUp(scenario_);
}

Demonstration::~Demonstration() = default;

std::unique_ptr<UserDefaults> Demonstration::makeDefaults() const {
    auto memory = std::make_unique<MemoryDefaults>();
    memory->set(Intent::Keys::ambientCategories, Json::array());
    memory->setDouble("interval", scenario_.interval);
    AppSettings::didOnboard.write(*memory, true);
    return memory;
}

std::shared_ptr<DiagnosticsLog> Demonstration::makeDiagnostics(const Clock& clock) const {
    return std::make_shared<PrintedDiagnostics>(clock);
}

PermissionCoordinator::Functions Demonstration::permissions(const Localizer&) const {
    PermissionCoordinator::Functions f;
    const bool screen = scenario_.screenRecording;
    f.screenProbe = [screen] {
        return screen ? PermissionState::granted() : PermissionState::notRequested();
    };
    f.screenRequest = f.screenProbe;
    f.openSettings = [](PermissionCapability) { return false; };
    return f;
}

std::vector<std::string> Demonstration::browserNames() const {
    const auto& known = DetectorTables::shared()->browserNamesByBundleIdentifier;
    std::map<std::string, std::string, std::less<>> browsers;
    for (const auto& app : scenario_.apps) {
        if (!app.bundleIdentifier) continue;
        if (const auto it = known.find(*app.bundleIdentifier); it != known.end()) {
            browsers.emplace(*app.bundleIdentifier, it->second);
        }
    }
    return AccessTab::installedBrowserNames(browsers, [](std::string_view) { return true; });
}

void Demonstration::applyGuards(AppShell& shell) const {
    sim::applyGuards(scenario_, shell.intent());
}

void Demonstration::start(AppShell& shell, MainLoop& loop, std::function<void()> doorOpened) {
    desktop_.takeCloseTabKeys(loop);
    person_ = std::make_unique<sim::ShellPerson>(shell, print);
    for (const auto& step : scenario_.timeline) {
        if (step.at <= 0) desktop_.apply(step);
    }
    person_->begin(scenario_);
    for (const auto& step : scenario_.timeline) {
        if (step.at <= 0) {
            person_->apply(step);
            continue;
        }
        loop.postAfter(step.at, [this, step] {
            desktop_.apply(step);
            person_->apply(step);
        });
    }
    subscriptions_.push_back(shell.published().interventionPhase.subscribeDidChange(
        [this, doorOpened = std::move(doorOpened)](const InterventionPhase& phase) {
            print(std::string("door     ") +
                  (phase.choice()         ? "choosing: " + phase.choice()->target.presentationLabel
                   : phase.isRecovering() ? "recovering"
                                          : "watching"));
            if (phase.choice() && !doorSeen_) {
                doorSeen_ = true;
                if (doorOpened) doorOpened();
            }
        }));
}

void Demonstration::stop() {
    subscriptions_.clear();
    person_.reset();
}

}  // namespace lumivex::app
