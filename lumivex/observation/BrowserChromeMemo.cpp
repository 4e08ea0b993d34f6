#include "lumivex/observation/BrowserChromeMemo.h"

#include <cmath>

namespace lumivex::Detector {

namespace {
constexpr std::size_t kMaxProcesses = 16;
constexpr double kSizeTolerance = 2;  // exclusive
}  // namespace

std::optional<BrowserChromeInsets> BrowserChromeMemo::recall(std::int32_t pid,
                                                             const Size& windowSize) const {
    std::lock_guard lock(mutex_);
    auto it = byProcess_.find(pid);
    if (it == byProcess_.end()) return std::nullopt;
    const Size& measured = it->second.windowSize;
    if (!(std::abs(measured.width - windowSize.width) < kSizeTolerance) ||
        !(std::abs(measured.height - windowSize.height) < kSizeTolerance)) {
        return std::nullopt;
    }
    return it->second;
}

void BrowserChromeMemo::remember(const BrowserChromeInsets& insets, std::int32_t pid) {
    std::lock_guard lock(mutex_);
    if (byProcess_.size() > kMaxProcesses) byProcess_.clear();
    byProcess_[pid] = insets;
}

std::size_t BrowserChromeMemo::count() const {
    std::lock_guard lock(mutex_);
    return byProcess_.size();
}

}  // namespace lumivex::Detector
