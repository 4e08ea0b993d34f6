#pragma once

#include <array>
#include <optional>
#include <span>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/theme/SkyLook.h"
#include "lumivex/theme/SkyScene.h"

namespace lumivex {

// The sky shader's first fragment buffer: 12 vectors of four Floats (192 bytes), filled afresh
// for every frame and every still moon image. Upload flat() as 12 vec4 (or 48 floats) in order:
//   0  target width px, target height px, time s, cover 0…1
//   1  look night, daylight, horizon, 0
//   2  zenith r, g, b (channel ÷ 255), light flag (1 when the look is light)
//   3  horizon r, g, b, halo gain
//   4  aura r, g, b, open term (openness 0…1 × 0.05236)
//   5  moon centre x ÷ view width, centre y ÷ view height, radius ÷ view height, lit fraction
//   6  aureole 0…1, first light, 1 when the month is full, 0
//   7  exposure, still-image flag (1 for the moon glyph), seed, 1 under Reduce Motion
//   8-11  shelters (min x, min y, max x, max y as fractions of the view); unused ones are
//         unusedShelter, whose max x lies left of its min x
// Moon and shelter coordinates are in view points from the top left.
struct HeroSkyUniforms {
    static constexpr Float4 unusedShelter = {0, 0, -1, 0};
    static constexpr std::size_t kShelterSlots = 4;

    std::array<Float4, 12> slots{};

    bool operator==(const HeroSkyUniforms&) const = default;
    std::array<float, 48> flat() const;
};
static_assert(sizeof(HeroSkyUniforms) == 192);

// What one frame of the live sky is drawn from.
struct SkyFrame {
    Size drawablePixels;  // the drawable's size in pixels
    Size viewPoints;      // the view's bounds in points
    double time = 0;      // sky time in seconds (21.0 under Reduce Motion)
    float seed = 0.37f;
    HeroSky::Look look;
    HeroSkyMoonState moon;
    Rect moonRect;  // in view points: HeroSky::frameMoonRect
    double open = 0;
    float cover = 0.66f;
    float aureole = 0;
    float exposure = 1;
    float haloGain = 1;
    bool reduceMotion = false;
    // Packed by HeroSky::packShelters when the shelters change; the first 4 are used. Viewed,
    // not copied: it must outlive the call to skyUniforms.
    std::span<const Float4> shelters;
};

namespace HeroSky {

// The moon rectangle a sky view draws: `moonFrame` when the host fixes it; otherwise laid out in
// the pane (the whole view when none) with moonRect and moved by the pane's origin, so a pane
// that starts right of the view's left edge opens the moon in its leading-inset form.
Rect frameMoonRect(const std::optional<Rect>& moonFrame, const std::optional<Rect>& pane,
                   Size viewPoints, double open, double pullBack);

// The uniforms of one live frame.
HeroSkyUniforms skyUniforms(const SkyFrame& frame);

// The side in pixels of the still moon image: diameter × scale rounded, at least 2.
int moonGlyphSide(double diameter, double scale);

// The uniforms of the still moon image of `diameter` points at `scale`: the moon fills the
// image less a point on each side, time 21.0, no shelters. Its other buffers are a zero
// SkyObjects, one zero bar and the look's palette.
HeroSkyUniforms moonGlyphUniforms(const HeroSkyMoonState& moon, const Look& look, double diameter,
                                  double scale);

}  // namespace HeroSky
}  // namespace lumivex
