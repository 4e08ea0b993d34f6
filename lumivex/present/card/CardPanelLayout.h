#pragma once

#include <optional>
#include <vector>

#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/Geometry.h"

namespace lumivex::CardPanelLayout {

// The card panel's distance from the top and right edges of the visible area.
inline constexpr double kInset = 24;
// Height changes smaller than this leave the panel's frame alone.
inline constexpr double kResizeSlack = 0.5;

// Where a new card panel of `height` goes: its top-right corner 24 points inside the visible area
// of the main screen, else of the first screen, else of a 900 × 700 area at the origin.
Rect initialFrame(const std::optional<ScreenInfo>& mainScreen,
                  const std::vector<ScreenInfo>& screens, double height);

// The frame for a new card height with the top edge kept; none when the height differs by half
// a point or less.
std::optional<Rect> resized(const Rect& current, double height);

}  // namespace lumivex::CardPanelLayout
