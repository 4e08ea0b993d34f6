#pragma once

#include <vector>

#include "lumivex/platform/ports/Geometry.h"

namespace lumivex {

// Where the sky behind the door draws for one stage window, in the window's points from its top
// left: its size, the moon's square and the rectangles of the views it keeps its glow off.
struct DadiSkyPlacement {
    Size size;
    Rect moon;
    std::vector<Rect> shelters;
    bool operator==(const DadiSkyPlacement&) const = default;

    // The door card's place on a stage window: its left edge and top, and its width.
    static constexpr double kCardWidth = 620;
    static Point cardOrigin(Size window);
    // The moon for a window: right of the door card, never left of 952/1440 of the width, and
    // always at least 16 points inside the right edge.
    static Rect moonRect(Size window);
};

}  // namespace lumivex
