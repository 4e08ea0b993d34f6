#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/present/shell/AppShell.h"
#include "lumivex/scenario/Scenario.h"
#include "lumivex/scenario/ScenarioDesktop.h"
#include "lumivex/scenario/ShellPerson.h"

namespace lumivex::app {

// A demonstration: the app over a scenario's simulated desktop, its settings and history in
// memory so it touches nothing of the person's, its diagnostics and each step printed to the
// terminal as the simulator prints them. The scenario's own steps play in real time: the desktop
// changes first, then the person's answer at the same moment.
class Demonstration final : public QObject {
  public:
    Demonstration(const sim::Scenario& scenario, SimulatedDesktop& desktop);
    ~Demonstration() override;

    // The settings a demonstration starts with: onboarded, nothing in Always on, the scenario's
    // sampling interval.
    std::unique_ptr<UserDefaults> makeDefaults() const;
    std::shared_ptr<DiagnosticsLog> makeDiagnostics(const Clock& clock) const;
    // Screen capture as the scenario allows it.
    PermissionCoordinator::Functions permissions(const Localizer& localizer) const;
    // The names of the scenario's browsers, each once, for Settings › Access.
    std::vector<std::string> browserNames() const;
    // Puts the scenario's guards into the application's intent.
    void applyGuards(AppShell& shell) const;
    // Plays the timeline on `loop`; `doorOpened` is told when the door first offers a choice.
    void start(AppShell& shell, MainLoop& loop, std::function<void()> doorOpened);
    // Lets go of the application object before it ends.
    void stop();

  private:
    const sim::Scenario& scenario_;
    sim::ScenarioDesktop desktop_;
    std::unique_ptr<sim::ShellPerson> person_;
    bool doorSeen_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::app
