#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/scenario/Scenario.h"

namespace lumivex {
class Intent;
}  // namespace lumivex

namespace lumivex::sim {

// Puts a scenario's applications, windows and browser tabs on a simulated desktop and applies
// its timeline steps, on whatever loop the desktop runs on: virtual time in the simulator, real
// time in the app's demonstration. Each change is told to `note` as one line.
class ScenarioDesktop {
  public:
    using Note = std::function<void(const std::string& line)>;

    ScenarioDesktop(SimulatedDesktop& desktop, Note note)
        : desktop_(desktop), note_(std::move(note)) {}
    ~ScenarioDesktop();
    ScenarioDesktop(const ScenarioDesktop&) = delete;
    ScenarioDesktop& operator=(const ScenarioDesktop&) = delete;

    // The applications and the access the scenario starts with. A browser takes its close-tab
    // key (Ctrl+W) as one does here: once `loop` is given, a key Leave sends to a browser's front
    // window closes that tab on the loop, and the browser shows its new-tab page.
    void setUp(const Scenario& scenario);
    void takeCloseTabKeys(MainLoop& loop);
    void addApplication(const AppScript& app);
    void showWindow(std::int32_t pid, const WindowScript& window);
    void showTab(std::int32_t pid, const std::string& url, const std::string& title);
    void apply(const TimelineStep& step);

  private:
    void closeFrontTab(std::int32_t pid, std::uint32_t window);
    void note(const std::string& line) const {
        if (note_) note_(line);
    }

    SimulatedDesktop& desktop_;
    Note note_;
    std::map<std::int32_t, int> windowVersions_;
    std::map<std::int32_t, WindowScript> windows_;
    std::map<std::int32_t, SimulatedScreenCapture::Window> capturedWindows_;
    Lifetime lifetime_;  // last: dies first
};

// Puts the scenario's guards into `intent`: its Always on categories, sites and apps, and, when it
// has a Focus, the active mode's categories (only those), sites and apps.
void applyGuards(const Scenario& scenario, Intent& intent);

}  // namespace lumivex::sim
