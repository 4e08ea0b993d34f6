#include "AppClock.h"

#include <cstdlib>

namespace lumivex::app {

AppClock::AppClock() {
#ifdef LUMIVEX_TEST_HOOKS
    if (const char* value = std::getenv("LUMIVEX_TEST_CLOCK_OFFSET")) {
        char* end = nullptr;
        const double seconds = std::strtod(value, &end);
        if (end != value && seconds >= 0 && seconds < 400 * 86400.0) offset_ = seconds;
    }
#endif
}

}  // namespace lumivex::app
