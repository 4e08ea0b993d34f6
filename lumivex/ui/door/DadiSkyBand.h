#pragma once

#include <QWidget>
#include <functional>

#include "lumivex/present/door/DadiSkyPlacement.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::ui {

// The sky behind the door, installed by the application: `make` builds one sky view for a stage
// window (its parent), `place` tells it the window's size, the moon and the shelters whenever
// they change. Without a hook the aperture opens onto a plain fill.
struct DadiSkyBand {
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget* sky, const DadiSkyPlacement& placement)> place;
    explicit operator bool() const { return static_cast<bool>(make); }
};

// How brightly the sky behind the door is drawn for a look of the given daylight (0 night, 1 noon):
// 0.62 at night, falling evenly to 0.341 in full daylight, so the door's light texts read. A
// daylight outside 0…1 is clamped; one that is not a number counts as night.
float doorSkyExposure(float daylight);

// The hero sky as the door's sky band, for the hour `hour` gives (the local hour when empty) and
// the moon `reading` gives (a new moon when empty); `allowGl` false shows the painter fallback.
DadiSkyBand heroSkyBand(std::function<double()> hour = {},
                        std::function<HeroSkyMoonState()> reading = {}, bool allowGl = true);

}  // namespace lumivex::ui
