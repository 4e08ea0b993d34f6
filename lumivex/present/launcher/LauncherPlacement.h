#pragma once

#include "lumivex/platform/ports/Geometry.h"

namespace lumivex::launcher {

// Home's safe-area insets, in points.
struct HomeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const HomeInsets&) const = default;
};

// Where the launcher's column and the moon caption sit in the launcher's own area of W × H
// points, beside the open moon.
struct LauncherPlacement {
    static constexpr double kMinColumnWidth = 300;
    static constexpr double kMaxColumnWidth = 520;

    double columnLeading = 0;  // the column's leading edge
    double columnWidth = 0;
    Point columnCentre;  // the column is centred here, at its own height
    Rect shownMoon;      // the open moon as Home shows it
    double captionLeading = 0;
    double captionTop = 0;
    double captionWidth = 0;

    static LauncherPlacement place(Size size, const HomeInsets& insets);

    bool operator==(const LauncherPlacement&) const = default;
};

// How much type grows with Home's pane width: 0 at 560 points or less, 1 at 1004 or more.
double widthFactor(double paneWidth);

// The launcher heading's type size in points for a width factor: 40 at 0, 58 at 1. A name too
// long for the column shrinks to fit, down to kHeadingShrinkFloor of that size and no further.
double headingSize(double widthFactor);
inline constexpr double kHeadingShrinkFloor = 0.6;

}  // namespace lumivex::launcher
