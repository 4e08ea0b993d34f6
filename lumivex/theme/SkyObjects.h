#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/theme/SkyScene.h"

namespace lumivex {

// The sky shader's second fragment buffer: twelve vectors of four Floats (192 bytes) in field
// order. Rectangles are in sky form (HeroSky::skyForm).
struct SkyObjects {
    Float4 flags{};  // (wall resolve, pull-back ≤ 1, number of bars, pane centre x ÷ view height)
    Float4 wall0{};   // the wall in sky form
    Float4 wall1{};   // (wall resolve, or 1 under Reduce Motion; 0; 0; 0)
    Float4 holo0{};   // the chart's plot rectangle in sky form
    Float4 holo1{};   // (pan, pane width ÷ view height, bar ceiling, hour peak)
    Float4 nights{};  // counted mask low 15 bits, the rest; marked mask low 15 bits, the rest
    Float4 hours0{};  // hour bins 0-3
    Float4 hours1{};  // hour bins 4-7
    Float4 hours2{};  // hour bins 8-11
    Float4 cats0{};   // category values 0-3
    Float4 cats1{};  // (value 4, number of values ≤ 5, chart top ÷ view height, base ÷ view height)
    Float4 plane0{};  // the chart card in sky form

    bool operator==(const SkyObjects&) const = default;
    // The 48 Floats in buffer order.
    std::array<float, 48> flat() const;
};
static_assert(sizeof(SkyObjects) == 192);

namespace HeroSky {

inline constexpr std::size_t kMaxBars = 90;

// Fragment buffers 1 and 2: the objects and the day bars (16 bytes each, never empty: one zero
// vector when there is no chart or no bar). Held inline, so a frame allocates nothing.
struct SkyObjectBuffers {
    SkyObjects objects;
    std::array<Float4, kMaxBars> bars{};
    std::size_t barCount = 1;  // 1…90

    // The bars to upload, in buffer order.
    std::span<const Float4> usedBars() const { return {bars.data(), barCount}; }
};

// What the sky draws of a scene in a view of `viewPoints`, laid out in `pane` (the whole view
// when none).
SkyObjectBuffers objects(Size viewPoints, const std::optional<Rect>& pane, const SkyScene& scene,
                         bool reduceMotion);

}  // namespace HeroSky
}  // namespace lumivex
