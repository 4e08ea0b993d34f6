#include "lumivex/ui/sky/MoonTexture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace lumivex::ui {

namespace {

double hash(int x, int y, int salt) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double valueNoise(double x, double y, int salt) {
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const double fx = x - ix;
    const double fy = y - iy;
    const double ux = fx * fx * (3 - 2 * fx);
    const double uy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy, salt), b = hash(ix + 1, iy, salt);
    const double c = hash(ix, iy + 1, salt), d = hash(ix + 1, iy + 1, salt);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

double fbm(double x, double y, int salt) {
    double v = 0, amp = 0.5;
    for (int i = 0; i < 5; ++i) {
        v += amp * valueNoise(x, y, salt + i);
        x *= 2.02;
        y *= 2.02;
        amp *= 0.5;
    }
    return v;
}

struct Sea {
    double x, y, rx, ry, depth;
};
// Dark seas placed loosely as on the near side, in -1…1 face coordinates (y down).
constexpr std::array<Sea, 7> kSeas = {{
    {-0.28, -0.38, 0.30, 0.22, 0.30},
    {0.18, -0.30, 0.22, 0.18, 0.26},
    {0.30, 0.02, 0.20, 0.24, 0.24},
    {-0.52, 0.05, 0.30, 0.42, 0.28},
    {-0.05, 0.10, 0.16, 0.14, 0.20},
    {0.52, -0.18, 0.12, 0.14, 0.22},
    {-0.20, 0.42, 0.22, 0.12, 0.18},
}};

}  // namespace

QImage moonTexture(int side) {
    side = std::clamp(side, 8, 4096);
    QImage image(side, side, QImage::Format_RGBA8888);
    // Craters: bright rims around darker floors, more small ones than large.
    struct Crater {
        double x, y, r;
    };
    std::vector<Crater> craters;
    for (int i = 0; i < 90; ++i) {
        const double r = 0.012 + 0.10 * std::pow(hash(i, 3, 91), 3.0);
        craters.push_back({hash(i, 1, 91) * 2 - 1, hash(i, 2, 91) * 2 - 1, r});
    }
    for (int py = 0; py < side; ++py) {
        auto* line = reinterpret_cast<std::uint8_t*>(image.scanLine(py));
        for (int px = 0; px < side; ++px) {
            const double x = (px + 0.5) / side * 2 - 1;
            const double y = (py + 0.5) / side * 2 - 1;
            double albedo = 0.70 + 0.18 * (fbm(x * 3.0 + 5, y * 3.0 + 5, 7) - 0.5);
            for (const Sea& s : kSeas) {
                const double wobble = 0.25 * (fbm(x * 4 + s.x * 9, y * 4 + s.y * 9, 17) - 0.5);
                const double e = std::hypot((x - s.x) / s.rx, (y - s.y) / s.ry) + wobble;
                albedo -= s.depth * (1 - std::clamp((e - 0.75) / 0.45, 0.0, 1.0));
            }
            for (const Crater& c : craters) {
                const double dd = std::hypot(x - c.x, y - c.y) / c.r;
                if (dd < 1.0)
                    albedo -= 0.035 * (1 - dd * dd);
                else if (dd < 1.3)
                    albedo += 0.03 * (1 - std::abs(dd - 1.12) / 0.18);
            }
            albedo += 0.05 * (fbm(x * 18, y * 18, 29) - 0.5);
            const auto v = std::uint8_t(std::clamp(albedo, 0.05, 1.0) * 255 + 0.5);
            line[px * 4 + 0] = v;
            line[px * 4 + 1] = v;
            line[px * 4 + 2] = v;
            line[px * 4 + 3] = 255;
        }
    }
    return image;
}

}  // namespace lumivex::ui
