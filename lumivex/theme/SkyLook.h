#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "lumivex/theme/NurtureMoon.h"

namespace lumivex {

using Float4 = std::array<float, 4>;

// The sky shader's six colours, passed whole as its fourth fragment buffer (96 bytes, each
// vector 16 bytes, in field order). The first five are RGB in 0…1 with a fourth value; `shape`
// holds two shape parameters and two zeros.
struct SkyPalette {
    Float4 cloudLit{};
    Float4 cloudShade{};
    Float4 moonLit{};
    Float4 moonDark{};
    Float4 clearing{};
    Float4 shape{};

    bool operator==(const SkyPalette&) const = default;
    // The 24 Floats in buffer order.
    std::array<float, 24> flat() const;

    static const SkyPalette night;
    static const SkyPalette dusk;
    static const SkyPalette day;
};
static_assert(sizeof(SkyPalette) == 96);

// The moon as the sky draws it. Callers copy the three values out of a lit-day reading.
struct HeroSkyMoonState {
    double phase = 0;  // 0…1, how far the moon has filled
    bool everMarked = false;
    bool fullMonth = false;

    bool operator==(const HeroSkyMoonState&) const = default;
    static HeroSkyMoonState of(const NurtureMoon::Reading& reading) {
        return HeroSkyMoonState{reading.phase, reading.everMarked, reading.fullMonth};
    }
};

namespace HeroSky {

// The sky at an hour of the day.
struct Look {
    float night = 0;
    float daylight = 0;
    float horizon = 0;
    float warmth = 0;  // carried with the look, not passed to the sky shader
    std::uint32_t zenithHex = 0;
    std::uint32_t horizonHex = 0;  // also decides whether the sky counts as light
    std::uint32_t auraHex = 0;
    SkyPalette palette;

    bool operator==(const Look&) const = default;
    // The weights and palette lanes a + (b − a) × t and the colours mixed channel by channel,
    // with t held to 0…1.
    static Look lerp(const Look& a, const Look& b, float t);
};

extern const Look nightLook;
extern const Look duskLook;
extern const Look dayLook;

// (hour, look) pairs, hours ascending from 0 to 24; dusk serves for both dawn and dusk.
const std::array<std::pair<double, Look>, 8>& lookKeyframes();

// The look for an hour of the day: modulo 24, smoothstepped between the keyframes around it (an
// hour exactly on a keyframe belongs to the earlier pair). A negative or non-number hour gives
// nightLook.
Look look(double hour);

// Relative luminance of an sRGB 0xRRGGBB colour.
float relativeLuminance(std::uint32_t hex);

// A look is light when the relative luminance of its horizon is above this; Home and Onboarding
// choose their colour scheme by it.
inline constexpr float kLightLuminanceThreshold = 0.19f;
bool isLight(const Look& look);

// How far the sky has turned to night as Review pulls the moon back: smoothstep of pullBack ÷
// 0.55, held to 0…1 (fully night at 0.55). The fallback sky uses it too (night form at 0.5).
float pullBackNight(double pullBack);

// The look a sky view draws: the hour's look, turned towards nightLook by the pull-back.
Look skyLook(double hour, double pullBack);

// The ink of text projected into the sky.
struct ProjectionInk {
    std::uint32_t primary = 0xFFFFFF;
    std::uint32_t secondary = 0xEFF5F8;
    std::uint32_t tertiary = 0xDEE8ED;

    bool operator==(const ProjectionInk&) const = default;
    static ProjectionInk lerp(const ProjectionInk& a, const ProjectionInk& b, float t);
};
inline constexpr ProjectionInk kNightInk{};
inline constexpr ProjectionInk kDayInk{};

// The two terms of a moon that the shader draws with.
struct MoonTerms {
    float litFraction = 0;  // how much of the disc is lit
    float firstLight = 0;   // how far the moon has woken, 0 until ever marked
    bool operator==(const MoonTerms&) const = default;
};
MoonTerms moonTerms(const HeroSkyMoonState& moon);

}  // namespace HeroSky
}  // namespace lumivex
