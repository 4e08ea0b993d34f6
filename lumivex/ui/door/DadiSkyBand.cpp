#include "lumivex/ui/door/DadiSkyBand.h"

#include <algorithm>
#include <cmath>

#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::ui {

float doorSkyExposure(float daylight) {
    const float d = std::isnan(daylight) ? 0.0f : std::clamp(daylight, 0.0f, 1.0f);
    return 0.62f * (1.0f - 0.45f * d);
}

DadiSkyBand heroSkyBand(std::function<double()> hour, std::function<HeroSkyMoonState()> reading,
                        bool allowGl) {
    DadiSkyBand band;
    band.make = [hour, allowGl](QWidget* parent) -> QWidget* {
        HeroSkyView::Options options;
        options.allowGl = allowGl;
        // The card first: the sky follows a frame later.
        options.arriveAFrameLater = true;
        auto* sky = new HeroSkyView(options, parent);
        if (hour) sky->setHourSource(hour);
        return sky;
    };
    band.place = [reading, hour](QWidget* sky, const DadiSkyPlacement& placement) {
        auto* view = static_cast<HeroSkyView*>(sky);
        SkyInputs inputs = view->inputs();
        inputs.moon = placement.moon;
        inputs.shelters = placement.shelters;
        if (reading) inputs.reading = reading();
        const double now = hour ? hour() : localHour();
        inputs.exposure = doorSkyExposure(HeroSky::look(now).daylight);
        inputs.aureole = 0.6f;
        view->setInputs(inputs);
    };
    return band;
}

}  // namespace lumivex::ui
