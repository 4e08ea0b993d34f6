#include "lumivex/engine/intake/DoubtCache.h"

namespace lumivex::doubtCache {

const BrowserResolution* fresh(const Map& cache, const std::string& host, Date at) {
    const auto it = cache.find(host);
    if (it == cache.end()) return nullptr;
    return at - it->second.at < kFreshFor ? &it->second : nullptr;
}

void store(Map& cache, const std::string& host, BrowserResolution resolution) {
    if (host.empty()) return;
    if (cache.size() > kMaximumEntries) cache.clear();
    cache.insert_or_assign(host, std::move(resolution));
}

}  // namespace lumivex::doubtCache
