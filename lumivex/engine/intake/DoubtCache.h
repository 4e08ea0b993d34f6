#pragma once

#include <map>
#include <optional>
#include <string>

#include "lumivex/engine/intake/BrowserResolution.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// The browser doubt cache: for a host whose address alone left the verdict in doubt, the answer a
// page read gave. An entry is fresh for 12 s after its `at`; a stale entry is only overwritten.
namespace doubtCache {

inline constexpr TimeInterval kFreshFor = 12;
// The cache is emptied whole when a store finds more entries than this.
inline constexpr std::size_t kMaximumEntries = 64;

using Map = std::map<std::string, BrowserResolution>;

// The entry for the host when one exists and `at` minus its time is below 12 s.
const BrowserResolution* fresh(const Map& cache, const std::string& host, Date at);

// Stores the entry for a non-empty host (an empty one stores nothing): a map already holding
// more than 64 entries is emptied first, then the entry replaces any earlier one for the host.
void store(Map& cache, const std::string& host, BrowserResolution resolution);

}  // namespace doubtCache

}  // namespace lumivex
