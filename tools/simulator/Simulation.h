#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scenario.h"
#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/engine/assembly/EngineAssembly.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"
#include "lumivex/platform/Calendar.h"
#include "lumivex/platform/FileSystem.h"
#include "lumivex/platform/Localizer.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/ProcessActivity.h"
#include "lumivex/platform/SimulatedDesktop.h"
#include "lumivex/platform/UserDefaults.h"
#include "lumivex/platform/WorkQueue.h"

namespace lumivex::sim {

// The real engine on a simulated desktop in virtual time: the scenario's applications, windows
// and browser tabs, its guards and access, and its timeline of changes. Everything the engine
// records (verdicts, capability changes, diagnostics lines, events) is written as lines to the
// output, each stamped with the virtual seconds since the start.
class Simulation {
  public:
    using Output = std::function<void(const std::string& line)>;

    Simulation(Scenario scenario, Output output);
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
    // Silences or restores the output (benchmarks run quietly).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Applies a window change as a timeline step would.
    void showWindow(std::int32_t pid, const WindowScript& window);
    void showTab(std::int32_t pid, const std::string& url, const std::string& title);

  private:
    class Diagnostics;
    class Classifier;

    void write(const std::string& what);
    void addApplication(const AppScript& app);
    void apply(const TimelineStep& step);
    CapabilitySnapshot snapshot() const;
    void applyGuards();

    Scenario scenario_;
    Output output_;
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
    std::map<std::int32_t, int> windowVersions_;
    std::map<std::int32_t, WindowScript> windows_;
    std::map<std::int32_t, SimulatedScreenCapture::Window> capturedWindows_;
    std::unique_ptr<BetaEventStore> store_;
    std::unique_ptr<Intent> intent_;
    std::shared_ptr<TieredClassifier> tiered_;
    std::shared_ptr<Classifier> classifier_;
    std::unique_ptr<EngineAssembly> assembly_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace lumivex::sim
