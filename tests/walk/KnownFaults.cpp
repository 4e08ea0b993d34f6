// The walk's checks that fail for a fault whose fix is under way elsewhere. Each entry names the
// fault; once the fix has landed, its entry goes and the check counts again.
#include <fnmatch.h>

#include "Walk.h"

namespace lumivex::testing::walk {

namespace {

// Patterns (fnmatch) over check ids: "<profile>/<step>/<check>[:<detail>]".
struct KnownFault {
    const char* pattern;
    const char* fault;
};

constexpr KnownFault kKnownFaults[] = {
    // None now; an empty pattern matches no check.
    {"", ""},
};

}  // namespace

std::optional<std::string> knownFault(const std::string& checkId) {
    for (const auto& known : kKnownFaults) {
        if (*known.pattern && ::fnmatch(known.pattern, checkId.c_str(), 0) == 0) {
            return std::string(known.fault);
        }
    }
    return std::nullopt;
}

}  // namespace lumivex::testing::walk
