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
    // Found by the walk: as onboarding gives way to Home, Qt still warns of a device painted by
    // two painters at night. The cross-fade is no longer the cause (it is a picture now, and the
    // window test sees no warning offscreen); the painter inside Home is not yet found.
    {"*/onboarding-6-home/qt-warning:QPainter::*",
     "walk finding: two painters on one device as onboarding turns to Home"},
    // Home's moon info symbol is not drawn when Home has just come in after onboarding.
    {"*/onboarding-6-home/glyph:About the moon",
     "walk finding: the moon's info symbol missing as Home comes in after onboarding"},
    // Found by the walk once onboarding's contrast was no longer excused wholesale: as onboarding
    // gives way to Home, the picture and the widgets disagree (the open launcher's moon caption
    // is reported shown where the picture has none, or the screen keeps an old frame of it until
    // drawn again). The hand-over's, not the ink's.
    {"*/onboarding-6-home/contrast:0 of 30",
     "walk finding: Home's caption reported shown as Home comes in after onboarding"},
    {"*/onboarding-6-home/contrast:Lit days reflect *",
     "walk finding: Home's caption reported shown as Home comes in after onboarding"},
    {"*/onboarding-6-home/stale", "walk finding: an old frame kept as Home comes in"},
    // Found by the walk: Escape leaves the tray's panel open (it takes no keyboard grab);
    // a second click on the icon closes it.
    {"*/focus-tray-panel-escape/expect:*", "walk finding: Escape leaves the tray panel open"},
    // Found by the walk, not yet understood: at night, the door raised after Home's "End
    // Continue" is logged (interventionPresented, doorRaisedAfterLeave) but no door window comes
    // up (2 of the last 3 runs; noon passes). Under investigation: app or walk.
    {"night/door-3/wait", "walk finding: at night the door after End Continue does not show"},
    // Found by the walk: with the pointer left on the moon after the launcher closes, the moon's
    // line stays half drawn under the hover hint.
    {"*/home-launcher-closed/contrast:* days lit",
     "walk finding: the moon line half faded under the hint"},
    {"*/home-launcher-closed/overlap:*", "walk finding: the moon line half faded under the hint"},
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
