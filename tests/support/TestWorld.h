#pragma once

#include <memory>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessActivity.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "support/CountingFileSystem.h"
#include "support/TestMemoryFileSystem.h"
#include "support/WorldStart.h"

namespace lumivex {
class BetaEventStore;
class Intent;
}  // namespace lumivex

namespace lumivex::testing {

// Everything the engine stands on, in memory and in virtual time: the manual loop and its work
// queues, an in-memory file system behind a counting one, user defaults, the calendar (UTC), the
// localizer, logs, process activity, a simulated desktop, the event store and `Intent`.
// `relaunch()` makes a new store and `Intent` over the same storage, as a second launch would.
class TestWorld {
  public:
    struct Options {
        // User defaults in a file on the counting file system, as the app keeps them; in memory
        // otherwise.
        bool fileDefaults = false;
    };

    TestWorld() : TestWorld(Options{}) {}
    explicit TestWorld(Options options);
    ~TestWorld();

    void relaunch();
    UserDefaults& defaults() {
        if (fileDefaults_) return *fileDefaults_;
        return memoryDefaults;
    }

    ManualLoop loop{Date::fromUnix(kWorldStart)};
    LoopWorkQueues queues{loop};
    TestMemoryFileSystem memoryFs;
    CountingFileSystem fs{memoryFs};
    MemoryDefaults memoryDefaults;
    Calendar calendar{"UTC"};
    MemoryLog systemLog;
    MemoryLog diagnostics;
    CatalogLocalizer localizer;
    RecordingProcessActivity activity;
    SimulatedDesktop desktop{loop};
    std::unique_ptr<BetaEventStore> store;
    std::unique_ptr<Intent> intent;

  private:
    Options options_;
    std::unique_ptr<FileDefaults> fileDefaults_;
};

}  // namespace lumivex::testing
