#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/UiTestSupport.h"

namespace lumivex::ui::test {

// As a reader sees the text in `area` of `picture`: against the pixels two and three pixels out
// from its strokes (the pixels within 1.25:1 of `ink`). The lower quartile of those contrasts.
inline double strokeContrast(const QImage& picture, const QRect& area, const QColor& ink) {
    const int w = area.width(), h = area.height();
    std::vector<int> distance(std::size_t(w * h), 9);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (contrastRatio(picture.pixelColor(area.x() + x, area.y() + y), ink) >= 1.25)
                continue;
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    int& d = distance[std::size_t(ny * w + nx)];
                    d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                }
            }
        }
    }
    std::vector<double> ring;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = distance[std::size_t(y * w + x)];
            if (d == 2 || d == 3) {
                ring.push_back(contrastRatio(ink, picture.pixelColor(area.x() + x, area.y() + y)));
            }
        }
    }
    if (ring.size() < 24) return 0;
    std::sort(ring.begin(), ring.end());
    return ring[ring.size() / 4];
}

}  // namespace lumivex::ui::test
