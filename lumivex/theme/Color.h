#pragma once

#include <array>
#include <cstdint>

namespace lumivex::Theme {

// The appearance a view is drawn in. Anything that is not plainly dark draws light.
enum class Appearance { light, dark };

// An sRGB colour as 0xRRGGBB (the top byte unused) with an opacity.
struct HexColor {
    std::uint32_t rgb = 0;
    float opacity = 1;

    bool operator==(const HexColor&) const = default;
    // The channel in bits 16-23, 8-15 or 0-7 as 0…1.
    float red() const { return static_cast<float>((rgb >> 16) & 0xFF) / 255.0f; }
    float green() const { return static_cast<float>((rgb >> 8) & 0xFF) / 255.0f; }
    float blue() const { return static_cast<float>(rgb & 0xFF) / 255.0f; }
};

// A colour that resolves per appearance: the dark value in the dark appearance, the light value
// in every other.
struct ThemeColor {
    HexColor light;
    HexColor dark;

    bool operator==(const ThemeColor&) const = default;
    HexColor resolved(Appearance appearance) const {
        return appearance == Appearance::dark ? dark : light;
    }
};

// Two opaque colours, one per appearance.
constexpr ThemeColor dyn(std::uint32_t light, std::uint32_t dark) {
    return ThemeColor{HexColor{light, 1}, HexColor{dark, 1}};
}
constexpr ThemeColor dyn(HexColor light, HexColor dark) {
    return ThemeColor{light, dark};
}

// Mixes two 0xRRGGBB values channel by channel: a + t × (b − a), rounded to the nearest whole
// number with halves away from zero. Each channel is held to 0…255, so a fraction outside 0…1
// cannot spill into the neighbouring channel; a fraction that is not a number gives `a`. Only
// the low 24 bits of the inputs are read, and the top byte of the result is 0.
std::uint32_t mixHex(std::uint32_t a, std::uint32_t b, float t);

// One sRGB channel (0…1) to linear light by the sRGB transfer function.
float linearFromSrgb(float c);

// Linear RGB of an sRGB colour, as a shader takes it; the opacity is dropped.
std::array<float, 3> shaderRGB(const HexColor& color);
std::array<float, 3> shaderRGB(float red, float green, float blue);

// A 0xRRGGBB value as a three-Float shader argument in linear RGB.
std::array<float, 3> shaderGround(std::uint32_t hex);

}  // namespace lumivex::Theme
