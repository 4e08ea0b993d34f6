// The event log's line readers: one line, and a whole log split into lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lumivex/history/BetaEvent.h"
#include "lumivex/history/EventLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)lumivex::parseEventLine(input);
    const auto parsed = lumivex::EventLogFile::parse(input);
    if (parsed.events.size() > size) __builtin_trap();  // every event takes bytes of its own
    return 0;
}
