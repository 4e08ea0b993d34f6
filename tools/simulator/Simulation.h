#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/storage/MemoryFileSystem.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/EngineInterventionAdapter.h"
#include "lumivex/present/card/InterventionPresenter.h"
#include "lumivex/present/countdown/NotchCountdownSource.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/scenario/Scenario.h"
#include "lumivex/scenario/ScenarioDesktop.h"

namespace lumivex {
class BetaEventStore;
class Intent;
}  // namespace lumivex

namespace lumivex::sim {

// The real engine on a simulated desktop in virtual time: the scenario's applications, windows
// and browser tabs, its guards and access, and its timeline of changes and of the person's
// answers. What the engine records (verdicts, capability changes, diagnostics lines, events) and
// what the person sees (the door's card, holds and grants with their countdowns, the Focus's
// blocks and edges) is written as lines to the output, each stamped with the virtual seconds
// since the start. Quiet output keeps only the doors, the answers and the events.
class Simulation {
  public:
    using Output = std::function<void(const std::string& line)>;

    enum class Detail { everything, doorsAnswersAndEvents };

    Simulation(Scenario scenario, Output output, Detail detail = Detail::everything);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Starts the engine (and a Focus when the scenario has one) and runs the timeline to the
    // end of the scenario's duration, then writes a summary.
    void run();

    // Starts the engine as `run` does, without running any time.
    void begin();
    // Runs virtual time up to `seconds` after the start.
    void runUntil(double seconds);
    void summarize();

    Engine& engine() { return assembly_->engine(); }
    EngineAssembly& assembly() { return *assembly_; }
    ManualLoop& loop() { return loop_; }
    SimulatedDesktop& desktop() { return desktop_; }
    Intent& intent() { return *intent_; }
    BetaEventStore& store() { return *store_; }
    const DoorPresenter& door() const { return *door_; }
    const NotchCountdownSource& countdown() const { return countdown_; }
    // Silences or restores the output (benchmarks run quietly).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Applies a window change as a timeline step would.
    void showWindow(std::int32_t pid, const WindowScript& window) {
        scenarioDesktop_.showWindow(pid, window);
    }
    void showTab(std::int32_t pid, const std::string& url, const std::string& title) {
        scenarioDesktop_.showTab(pid, url, title);
    }

  private:
    class Diagnostics;
    class Classifier;

    // Every line; a line `always` shown is one of the doors, the answers and the events.
    void write(const std::string& what, bool always = false);
    // Whether such a line would be written at all.
    bool writes(bool always) const;
    void apply(const TimelineStep& step);
    // The person's part of a step: pause, resume, the Focus and the door.
    void applyPersonal(const TimelineStep& step);
    void answerDoor(const TimelineStep& step);
    void startFocus(const std::optional<FocusStructure>& structure);
    void answerEdge(const FocusBoundaryChoice& choice);
    void endFocus(const std::string& why, GuardEndCause cause = GuardEndCause::person);
    void moveFocusEnd(std::optional<Date> endsAt);
    CapabilitySnapshot snapshot() const;
    void observeEngine();
    void observePresenters();
    void noteDoorNotRaised(const std::string& label);

    Scenario scenario_;
    Output output_;
    Detail detail_;
    bool quiet_ = false;
    bool begun_ = false;

    ManualLoop loop_;
    LoopWorkQueues queues_{loop_};
    MemoryFileSystem fs_;
    MemoryDefaults defaults_;
    Calendar calendar_{"UTC"};
    MemoryLog systemLog_;
    std::unique_ptr<Diagnostics> diagnostics_;
    CatalogLocalizer localizer_;
    RecordingProcessActivity activity_;
    SimulatedDesktop desktop_{loop_};
    SimulatedDisplays displays_;
    ScenarioDesktop scenarioDesktop_{desktop_, [this](const std::string& line) { write(line); }};
    std::unique_ptr<BetaEventStore> store_;
    std::unique_ptr<Intent> intent_;
    std::shared_ptr<TieredClassifier> tiered_;
    std::shared_ptr<Classifier> classifier_;
    std::unique_ptr<EngineAssembly> assembly_;
    // The person's view: the door and the card over the engine, the countdowns of holds and grants.
    NotchCountdownSource countdown_{loop_.clock(), localizer_};
    std::unique_ptr<EngineInterventionAdapter> adapter_;
    std::unique_ptr<InterventionPresenter> card_;
    std::unique_ptr<DoorPresenter> door_;
    std::optional<DoorPresenter::CardState> shownCard_;
    std::string shownLeaveLine_;  // the open card's Leave line as last written
    std::optional<NotchCountdown> shownGrant_;
    std::optional<NotchCountdown> shownHold_;
    // The targets told why no door of theirs was raised while the open one stands.
    std::vector<std::string> notRaised_;
    // A Focus runs (watched, or paused while it runs); the app shell's guard end timer of a
    // Focus with a structure.
    bool focusRunning_ = false;
    TaskHandle focusEnd_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::sim
