#pragma once

#include <string>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// Whether the localizer's locale writes times on a 24-hour clock ("13:05") rather than a 12-hour
// one ("1:05 PM"), as its own short time of day shows; every view that writes or edits a time
// follows it.
bool uses24HourClock(const Localizer& localizer);

// The person's locale for times, plurals and lists, from the environment (LC_ALL, LC_TIME, LANG)
// as "en_GB"; "en_US" when none is set, it is the plain "C"/"POSIX" locale or it is malformed.
std::string environmentLocale();

}  // namespace lumivex
