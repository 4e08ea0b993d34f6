#include "lumivex/present/door/DadiSkyPlacement.h"

#include <algorithm>

namespace lumivex {

Point DadiSkyPlacement::cardOrigin(Size window) {
    return Point{window.width * 190 / 1440, window.height * 222 / 900};
}

Rect DadiSkyPlacement::moonRect(Size window) {
    const double w = window.width;
    const double h = window.height;
    const double r = h * 118 / 900;
    const double x =
        std::min(w - r - 16, std::max(w * 952 / 1440, w * 190 / 1440 + kCardWidth + 24 + r));
    const double y = h * 330 / 900;
    return Rect(x - r, y - r, 2 * r, 2 * r);
}

}  // namespace lumivex
