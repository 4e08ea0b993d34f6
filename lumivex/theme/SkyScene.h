#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex {

// Review's chart projected into the sky.
struct SkyHologram {
    double pan = 0;  // horizontal pan, 0…1 (held there where used)
    // Bit masks over the 30 nights of Review's strip: bit 0 the night 30 days back, bit 29
    // yesterday. Recorded nights, and lit ones.
    std::uint32_t nightsCounted = 0;
    std::uint32_t nightsMarked = 0;
    // One bar per day: (total, left, continued, 0); the first lane is its height. At most 90
    // reach the shader.
    std::vector<Float4> bars;
    std::vector<float> hours;       // two-hour bins of the hour ring; 12 reach the shader
    std::vector<float> categories;  // 5 reach the shader

    bool operator==(const SkyHologram&) const = default;
};

// What Review and Home put into the sky besides the moon.
struct SkyScene {
    double pullBack = 0;  // how far the moon is pulled back for Review, 0…1 (held where used)
    std::optional<SkyHologram> hologram;  // drawn only while pullBack > 0
    std::optional<Rect> wall;             // in the sky view's points
    double wallResolve = 0;               // how far the wall has resolved, 0…1

    bool operator==(const SkyScene&) const = default;
};

}  // namespace lumivex
