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

// Why the accessibility bus does not give the pages of the browser in front, whose pages are then
// read from the screen without their addresses.
enum class BrowserReach {
    offBus,   // the browser has not joined the bus
    noPages,  // it has joined, but the page it shows has no tree there
};

// A browser whose pages the bus does not give: its display name, what that means with the step
// that fixes it (the health line, and the Accessibility row of Settings › Access), and the step
// alone (that browser's own row there).
struct BrowserGap {
    std::string browser;
    std::string text;
    std::string step;
    bool operator==(const BrowserGap&) const = default;
};

// The one step that lets a browser give its pages over the bus: for a browser built on Chromium
// (as the browser table says), its accessibility option; for another, the desktop's assistive
// technologies and a restart of the browser.
std::string browserBusStep(const std::string& browser, const Localizer& localizer);
BrowserGap browserGap(BrowserReach reach, const std::string& browser, const Localizer& localizer);

}  // namespace lumivex
