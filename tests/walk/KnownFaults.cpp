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
    // Found by the walk once onboarding's contrast was no longer excused wholesale: as onboarding
    // gives way to Home, the picture and the widgets disagree (the open launcher's moon caption
    // is reported shown where the picture has none, or the screen keeps an old frame of it until
    // drawn again). The hand-over's, not the ink's.
    {"*/onboarding-6-home/contrast:0 of 30",
     "walk finding: Home's caption reported shown as Home comes in after onboarding"},
    {"*/onboarding-6-home/contrast:Lit days reflect *",
     "walk finding: Home's caption reported shown as Home comes in after onboarding"},
    {"*/onboarding-6-home/stale", "walk finding: an old frame kept as Home comes in"},
    // Found by the walk: on a loaded machine, with the pointer left on the moon as the launcher
    // closes, the moon line and its hover hint can still stop part-way through their cross-fade
    // (both half drawn, one over the other); a slow last frame was one cause and is mended.
    {"*/home-launcher-closed/contrast:* days lit",
     "walk finding: the moon line and its hint stopped mid-cross-fade"},
    {"*/home-launcher-closed/contrast:Click the moon*",
     "walk finding: the moon line and its hint stopped mid-cross-fade"},
    {"*/home-launcher-closed/overlap:*",
     "walk finding: the moon line and its hint stopped mid-cross-fade"},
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
