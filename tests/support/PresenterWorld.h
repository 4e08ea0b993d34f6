#pragma once

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "support/RecordingSound.h"
#include "support/TestMemoryFileSystem.h"
#include "support/WorldStart.h"

namespace lumivex::testing {

// What a presenter stands on, in memory and in virtual time: the manual loop (from `start`), the
// calendar (UTC), the localizer, user defaults, a file system, one log for the system's and the
// diagnostics' lines, the displays and the desktop's sounds. A presenter fixture derives from it
// and adds the presenter and the port it asks; the engine's world is TestWorld's.
class PresenterWorld {
  public:
    explicit PresenterWorld(Date start = Date::fromUnix(kWorldStart)) : loop(start) {}

    ManualLoop loop;
    Calendar calendar = Calendar::utc();
    CatalogLocalizer localizer;
    MemoryDefaults defaults;
    TestMemoryFileSystem fs;
    MemoryLog log;
    SimulatedDisplays displays;
    RecordingSound sound;
};

}  // namespace lumivex::testing
