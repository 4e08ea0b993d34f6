#include "lumivex/theme/SkyLook.h"

#include <algorithm>
#include <cmath>

#include "lumivex/theme/Color.h"

namespace lumivex {

const SkyPalette SkyPalette::night{
    {0.64f, 0.68f, 0.76f, 0.9f},     {0.05f, 0.062f, 0.09f, 0.8f}, {0.905f, 0.862f, 0.76f, 0.4f},
    {0.105f, 0.118f, 0.148f, 0.96f}, {0.012f, 0.018f, 0.03f, 0},   {1.25f, 2.6f, 0, 0},
};
const SkyPalette SkyPalette::dusk{
    {0.99f, 0.8f, 0.64f, 0.85f}, {0.21f, 0.145f, 0.225f, 0.3f}, {0.95f, 0.905f, 0.8f, 0.36f},
    {0.21f, 0.19f, 0.23f, 0.8f}, {0.06f, 0.045f, 0.08f, 0},     {0.62f, 4.2f, 0, 0},
};
const SkyPalette SkyPalette::day{
    {1, 1, 1, 0.8f},
    {0.72f, 0.79f, 0.88f, 0},
    {0.975f, 0.965f, 0.935f, 0.28f},
    {0.6f, 0.69f, 0.81f, 0.14f},
    {0.86f, 0.905f, 0.945f, 0},
    {1.25f, 2.6f, 0, 0},
};

std::array<float, 24> SkyPalette::flat() const {
    std::array<float, 24> out{};
    const Float4* vectors[] = {&cloudLit, &cloudShade, &moonLit, &moonDark, &clearing, &shape};
    for (std::size_t i = 0; i < 6; ++i)
        std::copy(vectors[i]->begin(), vectors[i]->end(), out.begin() + 4 * i);
    return out;
}

namespace HeroSky {
namespace {

float clamp01(float t) {
    return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

// a + (b − a) × t, with t = 1 giving b exactly.
float mix(float a, float b, float t) {
    return t == 1 ? b : a + (b - a) * t;
}

Float4 lerp4(const Float4& a, const Float4& b, float t) {
    Float4 out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = mix(a[i], b[i], t);
    return out;
}

float smoothstep(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

const Look nightLook{1.0f, 0.0f, 0.45f, 0.0f, 0x080C15, 0x161922, 0x291A12, SkyPalette::night};
const Look duskLook{0.45f, 0.25f, 0.42f, 1.0f, 0x2C2A49, 0x875540, 0x754024, SkyPalette::dusk};
const Look dayLook{0.0f, 1.0f, 0.0f, 0.0f, 0x4D81BB, 0xC7D9E7, 0x000000, SkyPalette::day};

Look Look::lerp(const Look& a, const Look& b, float t) {
    const float s = clamp01(t);
    Look out;
    out.night = mix(a.night, b.night, s);
    out.daylight = mix(a.daylight, b.daylight, s);
    out.horizon = mix(a.horizon, b.horizon, s);
    out.warmth = mix(a.warmth, b.warmth, s);
    out.zenithHex = Theme::mixHex(a.zenithHex, b.zenithHex, s);
    out.horizonHex = Theme::mixHex(a.horizonHex, b.horizonHex, s);
    out.auraHex = Theme::mixHex(a.auraHex, b.auraHex, s);
    out.palette.cloudLit = lerp4(a.palette.cloudLit, b.palette.cloudLit, s);
    out.palette.cloudShade = lerp4(a.palette.cloudShade, b.palette.cloudShade, s);
    out.palette.moonLit = lerp4(a.palette.moonLit, b.palette.moonLit, s);
    out.palette.moonDark = lerp4(a.palette.moonDark, b.palette.moonDark, s);
    out.palette.clearing = lerp4(a.palette.clearing, b.palette.clearing, s);
    out.palette.shape = lerp4(a.palette.shape, b.palette.shape, s);
    return out;
}

const std::array<std::pair<double, Look>, 8>& lookKeyframes() {
    static const std::array<std::pair<double, Look>, 8> frames = {{
        {0.0, nightLook},
        {5.0, nightLook},
        {6.5, duskLook},
        {8.0, dayLook},
        {17.0, dayLook},
        {18.5, duskLook},
        {20.0, nightLook},
        {24.0, nightLook},
    }};
    return frames;
}

Look look(double hour) {
    const double x = std::fmod(hour, 24.0);
    const auto& frames = lookKeyframes();
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const auto& [a, from] = frames[i];
        const auto& [b, to] = frames[i + 1];
        if (a <= x && x <= b) {
            const float t = a >= b ? 0.0f : static_cast<float>((x - a) / (b - a));
            return Look::lerp(from, to, smoothstep(t));
        }
    }
    return nightLook;
}

float relativeLuminance(std::uint32_t hex) {
    const auto linear = [](std::uint32_t value) {
        const float c = static_cast<float>(value & 0xFF) / 255.0f;
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(hex >> 16) + 0.7152f * linear(hex >> 8) + 0.0722f * linear(hex);
}

bool isLight(const Look& look) {
    return relativeLuminance(look.horizonHex) > kLightLuminanceThreshold;
}

float pullBackNight(double pullBack) {
    const double held = std::isnan(pullBack) ? 0.0 : std::clamp(pullBack, 0.0, 1.0);
    const float x = clamp01(static_cast<float>(held / 0.55));
    return smoothstep(x);
}

Look skyLook(double hour, double pullBack) {
    const Look base = look(hour);
    const float n = pullBackNight(pullBack);
    return n <= 0 ? base : Look::lerp(base, nightLook, n);
}

ProjectionInk ProjectionInk::lerp(const ProjectionInk& a, const ProjectionInk& b, float t) {
    const float s = clamp01(t);
    return ProjectionInk{Theme::mixHex(a.primary, b.primary, s),
                         Theme::mixHex(a.secondary, b.secondary, s),
                         Theme::mixHex(a.tertiary, b.tertiary, s)};
}

MoonTerms moonTerms(const HeroSkyMoonState& moon) {
    if (!moon.everMarked) return {};
    const double phase = std::isnan(moon.phase) ? 0.0 : moon.phase;
    const auto p = static_cast<float>(std::clamp(phase, 0.0, 1.0));
    const float lit = p < 0.08f ? p / 0.08f * 0.045f : 0.045f + (p - 0.08f) * 0.955f / 0.92f;
    const auto f = static_cast<float>(std::clamp(phase / 0.08, 0.0, 1.0));
    return MoonTerms{lit, smoothstep(f)};
}

}  // namespace HeroSky
}  // namespace lumivex
