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

// The hero sky as the door's sky band, for the hour `hour` gives (the local hour when empty) and
// the moon `reading` gives (a new moon when empty); `allowGl` false shows the painter fallback.
DadiSkyBand heroSkyBand(std::function<double()> hour = {},
                        std::function<HeroSkyMoonState()> reading = {}, bool allowGl = true);

}  // namespace lumivex::ui
