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
    // The Firefox walk (tests/walk/browser, opt-in), with the browser off and on the bus.
    {"noon/firefox-bus-off/expect:no window hidden that did not show the guarded page",
     "a hide for Leave takes away every window of the browser, not only the one that showed "
     "the page"},
    {"noon/firefox-bus-*/expect:no key reached a page under a drawn door",
     "the guarded window activated under its door keeps the keyboard, and a held Space that "
     "answers Continue goes on into the page"},
    {"noon/firefox-bus-on/expect:no door ended while its page stayed",
     "on the bus a door ends as if the browser showed another page while its page stays in "
     "front"},
    {"noon/firefox-bus-on/expect:a door that stays, for *",
     "on the bus a door ends as if the browser showed another page while its page stays in "
     "front"},
    {"noon/firefox-bus-on/expect:no door gone before its answers appeared",
     "on the bus a door that ends by itself is drawn again and again, gone before its answers "
     "show"},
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
