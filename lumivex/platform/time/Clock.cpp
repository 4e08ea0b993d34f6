#include "lumivex/platform/time/Clock.h"

#include <chrono>

namespace lumivex {

Date SystemClock::now() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnix(static_cast<double>(us) / 1e6);
}

TimeInterval SystemClock::elapsed() const {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<double>(ns) / 1e9;
}

const SystemClock& SystemClock::shared() {
    static const SystemClock clock;
    return clock;
}

}  // namespace lumivex
