#pragma once

#include <string>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// What the app cannot do on this desktop, as the health warning tells the person: what is missing
// and how to turn it on. The technical detail behind a problem (an error, a path, a socket) goes
// to the diagnostics log and never into these sentences. Every health warning of the desktop is
// worded here.
enum class HealthProblem {
    noDisplay,           // no X11 display could be opened
    displayLost,         // the X display went away while the app ran
    accessibilityOff,    // the desktop's accessibility bus does not answer
    recognitionMissing,  // text recognition is not installed or did not start
};

std::string healthWording(HealthProblem problem, const Localizer& localizer);

// The short name of a problem in the diagnostics log ("health: accessibility off: …").
std::string_view healthLogName(HealthProblem problem);

}  // namespace lumivex
