#pragma once

#include <algorithm>

namespace lumivex {

// Screen geometry in points. Screen coordinates have their origin at the top left of the primary
// display, with y growing downward.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    // The same rectangle with a non-negative width and height.
    Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }

    // The overlap of two rectangles; an empty rectangle (zero size) when they do not overlap.
    Rect intersection(const Rect& other) const {
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (!(x1 > x0) || !(y1 > y0)) return Rect{};
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace lumivex
