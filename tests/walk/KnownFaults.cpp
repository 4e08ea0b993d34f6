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
    // Issue 42 #1: closing Rules with the pointer resting on the moon crashes in the moon's
    // enter event while the panel's widgets are deleted.
    {"*/Rules closed/wait", "issue 42 #1: Escape from Rules with the pointer on the moon crashes"},
    {"*/home-rules-closed-over-moon/alive",
     "issue 42 #1: Escape from Rules with the pointer on the moon crashes"},
    // Issue 42 #2: onboarding's secondary texts are near-black on the night sky.
    {"night/onboarding-2-layers/contrast:*", "issue 42 #2: onboarding text unreadable at night"},
    {"night/onboarding-3-*/contrast:Always on \302\267 *",
     "issue 42 #2: onboarding text unreadable at night"},
    {"night/onboarding-3-*/contrast:You can change this later in Rules.",
     "issue 42 #2: onboarding text unreadable at night"},
    {"night/onboarding-4-*/contrast:*", "issue 42 #2: onboarding text unreadable at night"},
    {"night/onboarding-5-*/contrast:*", "issue 42 #2: onboarding text unreadable at night"},
    // Issue 42 #3: the Always on step keeps old pixels when scrolled; the answer to an added
    // site lands below the fold.
    {"*/onboarding-3-*/stale", "issue 42 #3: the Always on step smears when scrolled"},
    {"*/onboarding-3-site-added/expect:*", "issue 42 #3: the added site's answer out of sight"},
    // Issue 42 #4: with key auto-repeat on, holding Space never completes hold-to-continue.
    {"*/door-*-hold/expect:holding Space continues",
     "issue 42 #4: hold to continue fails with auto-repeat"},
    // Issue 42 #5: Review's page controls are invisible.
    {"*/review*/glyph:When and categories", "issue 42 #5: Review's page controls invisible"},
    {"*/review*/glyph:Nights and outcomes", "issue 42 #5: Review's page controls invisible"},
    // Issue 42 #7: the onboarding sky's connection with Qt::UniqueConnection is refused.
    {"*/onboarding-*/qt-warning:qt.core.qobject.connect*",
     "issue 42 #7: the onboarding sky's UniqueConnection"},
    // Found by the walk: as onboarding gives way to Home, a paint device is painted by two
    // painters at once (Qt warns QPainter::begin, then "Painter not active").
    {"*/onboarding-6-home/qt-warning:QPainter::*",
     "walk finding: two painters on one device as onboarding turns to Home"},
    // Found by the walk, not yet mended (not in issue 42's list): secondary text on the noon sky
    // falls short of 4.5:1 (#26363f on the light sky is about 4.2:1).
    {"noon/home-*/contrast:Click the moon to choose a Focus",
     "walk finding: Home's caption under 4.5:1 at noon"},
    {"noon/*/contrast:Interrupts *", "walk finding: the launcher's mode line under 4.5:1 at noon"},
    // Found by the walk: the door's footnotes (#cdd1cf) over the light clouds of the day sky
    // read at 3.4 to 3.9:1.
    {"noon/door-*/contrast:Leave hides this app*", "walk finding: the door's footnotes at noon"},
    {"noon/door-*/contrast:Wrong call*", "walk finding: the door's footnotes at noon"},
    {"noon/door-*/contrast:or", "walk finding: the door's footnotes at noon"},
    {"noon/door-*/contrast:\342\200\224 leave it", "walk finding: the door's footnotes at noon"},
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
