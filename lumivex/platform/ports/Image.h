#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivex {

// A captured picture: 8-bit RGBA pixels, row by row from the top, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // True when the size is positive and the pixel buffer holds exactly width × height pixels.
    bool isValid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }

    // An opaque image of one grey level.
    static Image filled(int width, int height, std::uint8_t grey) {
        Image image;
        if (width <= 0 || height <= 0) return image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
                          grey);
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        return image;
    }

    void setGrey(int x, int y, std::uint8_t grey) {
        if (x < 0 || y < 0 || x >= width || y >= height || !isValid()) return;
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                               4;
        rgba[at] = rgba[at + 1] = rgba[at + 2] = grey;
        rgba[at + 3] = 255;
    }

    bool operator==(const Image&) const = default;
};

}  // namespace lumivex
