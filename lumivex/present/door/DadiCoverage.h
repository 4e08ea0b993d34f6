#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/Geometry.h"

namespace lumivex::DadiCoverage {

// Which displays the veil covers and which of them is the hero: the one whose panel takes the
// keyboard. Displays are named by their screen id; a screen without one counts as "".
struct Plan {
    std::vector<std::string> displays;
    std::optional<std::string> hero;
    bool operator==(const Plan&) const = default;
};

// Every screen, in the order given; the hero is the first of `anchor` and `pointer` that is
// among them, else the first screen. No screens: no displays and no hero.
Plan plan(const std::vector<std::string>& screens, const std::optional<std::string>& anchor,
          const std::optional<std::string>& pointer);

// The first screen whose frame holds `point` (edges on the left and top count), else the main
// screen; none when neither exists.
std::optional<ScreenInfo> screenAt(const std::vector<ScreenInfo>& screens, Point point,
                                   const std::optional<ScreenInfo>& mainScreen);

// A frame as the stage's log lines write it: "(x,y wxh)" rounded to whole points.
std::string frameText(const Rect& frame);

}  // namespace lumivex::DadiCoverage
