// The event store's launch over a hostile log and hostile stored rows: load, repair, and a second
// launch that must find the repaired log clean.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumivex/history/BetaEventStore.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "support/TestMemoryFileSystem.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Calendar calendar{"UTC"};
    static CatalogLocalizer localizer;
    const std::string input(reinterpret_cast<const char*>(data), size);

    lumivex::testing::TestMemoryFileSystem fs;
    MemoryDefaults defaults;
    defaults.setData(BetaEventStore::kAggregateKey, input);
    defaults.setData(BetaEventStore::kScopedStateKey, input);
    ManualLoop loop{Date::fromUnix(1'800'000'000)};
    MemoryLog systemLog;
    const std::string logPath = BetaEventStore::defaultEventLogPath(fs);
    fs.put(logPath, input);
    std::size_t loaded = 0;
    {
        BetaEventStore store({fs, defaults, loop, calendar, systemLog, localizer});
        loaded = store.events().size();
    }
    // What the first launch kept, it wrote back whole and readable.
    if (const auto repaired = fs.contents(logPath)) {
        const auto parsed = EventLogFile::parse(*repaired);
        if (parsed.discarded > 0 || parsed.missingFinalLineFeed) __builtin_trap();
    }
    BetaEventStore again({fs, defaults, loop, calendar, systemLog, localizer});
    if (again.events().size() != loaded) __builtin_trap();
    return 0;
}
