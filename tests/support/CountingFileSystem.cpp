#include "support/CountingFileSystem.h"

namespace lumivex::testing {

int CountingFileSystem::writes(const std::string& part) const {
    int total = 0;
    for (const auto& [path, count] : writes_) {
        if (part.empty() || path.find(part) != std::string::npos) total += count;
    }
    return total;
}

}  // namespace lumivex::testing
