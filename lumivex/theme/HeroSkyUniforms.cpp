#include "lumivex/theme/HeroSkyUniforms.h"

#include <algorithm>
#include <cmath>

#include "lumivex/theme/SkyLayout.h"

namespace lumivex {

std::array<float, 48> HeroSkyUniforms::flat() const {
    std::array<float, 48> out{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::copy(slots[i].begin(), slots[i].end(), out.begin() + 4 * i);
    }
    return out;
}

namespace HeroSky {
namespace {

constexpr float kOpenTerm = 0.05236f;
constexpr float kStillTime = 21.0f;
constexpr float kStillSeed = 0.37f;

float clamp01(double x) {
    return std::isnan(x) ? 0.0f : static_cast<float>(std::clamp(x, 0.0, 1.0));
}

Float4 colour(std::uint32_t hex, float fourth) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            fourth};
}

// Slots 1 to 4 and 6, shared by the live sky and the still image.
void fillLook(HeroSkyUniforms& u, const Look& look, float haloGain, float openTerm) {
    u.slots[1] = {look.night, look.daylight, look.horizon, 0};
    u.slots[2] = colour(look.zenithHex, isLight(look) ? 1.0f : 0.0f);
    u.slots[3] = colour(look.horizonHex, haloGain);
    u.slots[4] = colour(look.auraHex, openTerm);
}

}  // namespace

Rect frameMoonRect(const std::optional<Rect>& moonFrame, const std::optional<Rect>& pane,
                   Size viewPoints, double open, double pullBack) {
    if (moonFrame) return *moonFrame;
    const Rect p = pane.value_or(Rect{0, 0, viewPoints.width, viewPoints.height});
    const Rect r = moonRect(p.size, open, p.minX(), pullBack);
    return Rect{r.origin.x + p.minX(), r.origin.y + p.minY(), r.size.width, r.size.height};
}

HeroSkyUniforms skyUniforms(const SkyFrame& frame) {
    const double wb = frame.viewPoints.width >= 1 ? frame.viewPoints.width : 1.0;
    const double hb = frame.viewPoints.height >= 1 ? frame.viewPoints.height : 1.0;
    const MoonTerms terms = moonTerms(frame.moon);
    const Rect& m = frame.moonRect;

    HeroSkyUniforms u;
    u.slots[0] = {static_cast<float>(frame.drawablePixels.width),
                  static_cast<float>(frame.drawablePixels.height), static_cast<float>(frame.time),
                  clamp01(frame.cover)};
    fillLook(u, frame.look, frame.haloGain, clamp01(frame.open) * kOpenTerm);
    u.slots[5] = {static_cast<float>((m.minX() + m.maxX()) * 0.5 / wb),
                  static_cast<float>((m.minY() + m.maxY()) * 0.5 / hb),
                  static_cast<float>(m.width() * 0.5 / hb), terms.litFraction};
    u.slots[6] = {clamp01(frame.aureole), terms.firstLight, frame.moon.fullMonth ? 1.0f : 0.0f, 0};
    u.slots[7] = {frame.exposure, 0, frame.seed, frame.reduceMotion ? 1.0f : 0.0f};
    for (std::size_t i = 0; i < HeroSkyUniforms::kShelterSlots; ++i) {
        u.slots[8 + i] =
            i < frame.shelters.size() ? frame.shelters[i] : HeroSkyUniforms::unusedShelter;
    }
    return u;
}

int moonGlyphSide(double diameter, double scale) {
    const double side = std::round(diameter * scale);
    if (!(side >= 2)) return 2;
    return side > 16384 ? 16384 : static_cast<int>(side);
}

HeroSkyUniforms moonGlyphUniforms(const HeroSkyMoonState& moon, const Look& look, double diameter,
                                  double scale) {
    const auto side = static_cast<float>(moonGlyphSide(diameter, scale));
    const double d = diameter >= 1 ? diameter : 1.0;
    const MoonTerms terms = moonTerms(moon);
    // The moon rectangle (1, 1, diameter − 2, diameter − 2): its centre is the image's centre.
    // A glyph under 2 points has a moon of radius 0 rather than a negative one.
    const double centre = 1 + (diameter - 2) * 0.5;

    HeroSkyUniforms u;
    u.slots[0] = {side, side, kStillTime, 0.66f};
    fillLook(u, look, 1.0f, 0.0f);
    u.slots[5] = {static_cast<float>(centre / d), static_cast<float>(centre / d),
                  static_cast<float>(std::max(diameter - 2, 0.0) * 0.5 / d), terms.litFraction};
    u.slots[6] = {0, terms.firstLight, moon.fullMonth ? 1.0f : 0.0f, 0};
    u.slots[7] = {1.0f, 1.0f, kStillSeed, 1.0f};
    for (std::size_t i = 0; i < HeroSkyUniforms::kShelterSlots; ++i) {
        u.slots[8 + i] = HeroSkyUniforms::unusedShelter;
    }
    return u;
}

}  // namespace HeroSky
}  // namespace lumivex
