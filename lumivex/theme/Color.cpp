#include "lumivex/theme/Color.h"

#include <algorithm>
#include <cmath>

namespace lumivex::Theme {

std::uint32_t mixHex(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const auto ca = static_cast<float>((a >> shift) & 0xFF);
        const auto cb = static_cast<float>((b >> shift) & 0xFF);
        float mixed = t * (cb - ca) + ca;
        if (std::isnan(mixed)) mixed = ca;
        const auto channel =
            static_cast<std::uint32_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
        out |= channel << shift;
    }
    return out;
}

float linearFromSrgb(float c) {
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::array<float, 3> shaderRGB(float red, float green, float blue) {
    return {linearFromSrgb(red), linearFromSrgb(green), linearFromSrgb(blue)};
}

std::array<float, 3> shaderRGB(const HexColor& color) {
    return shaderRGB(color.red(), color.green(), color.blue());
}

std::array<float, 3> shaderGround(std::uint32_t hex) {
    return shaderRGB(HexColor{hex, 1});
}

}  // namespace lumivex::Theme
