#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/theme/HeroSky.h"

namespace lumivex::ui {

// What a host puts into its sky. Rectangles are in the sky view's points from its top left.
struct SkyInputs {
    HeroSkyMoonState reading;
    std::optional<Rect> pane;    // where the scene is laid out; the whole view when none
    std::vector<Rect> shelters;  // panels the clouds and glow keep off
    bool paused = false;         // the host asks the sky to stand still
    double open = 0;             // how open the moon is (the Focus launcher), 0…1
    float cover = 0.66f;
    float aureole = 0;
    float exposure = 1;
    float haloGain = 1;
    std::optional<Rect> moon;  // the moon's rectangle when the host fixes it
    SkyScene scene;

    bool operator==(const SkyInputs&) const = default;
};

// The hour of the day the sky shows, as Theme::diurnalHour gives it.
using HourSource = std::function<double()>;
// The local hour now: hour + minute / 60.
double localHour();

}  // namespace lumivex::ui
