#include "lumivex/present/launcher/LauncherPlacement.h"

#include <algorithm>
#include <cmath>

#include "lumivex/theme/SkyLayout.h"

namespace lumivex::launcher {

LauncherPlacement LauncherPlacement::place(Size size, const HomeInsets& insets) {
    LauncherPlacement out;
    const Size full{size.width, size.height + insets.top + insets.bottom};
    const Rect moon = HeroSky::openMoonRect(full, insets.leading);
    out.shownMoon =
        Rect{moon.origin.x, moon.origin.y - insets.top, moon.size.width, moon.size.height};

    const double avail = std::min(size.width - 40 - (moon.maxX() + 40), kMaxColumnWidth);
    if (avail < kMinColumnWidth) {
        out.columnWidth = kMinColumnWidth;
        out.columnLeading = size.width - 20 - kMinColumnWidth;
    } else {
        out.columnWidth = avail;
        out.columnLeading = moon.maxX() + 40;
    }
    out.columnCentre = Point{out.columnLeading + out.columnWidth / 2, size.height / 2};

    // A window too narrow for any caption beside the column gets an empty one.
    out.captionWidth = std::max(std::min(out.columnLeading - 28, 400.0), 0.0);
    const double midX = out.shownMoon.origin.x + out.shownMoon.size.width / 2;
    out.captionLeading = std::max(midX, out.captionWidth / 2 + 14) - out.captionWidth / 2;
    out.captionTop = out.shownMoon.maxY() + 28;
    return out;
}

double widthFactor(double paneWidth) {
    if (std::isnan(paneWidth)) return 0;
    return std::clamp((paneWidth - 560) / 444, 0.0, 1.0);
}

double headingSize(double widthFactor) {
    return 40 + 18 * widthFactor;
}

}  // namespace lumivex::launcher
