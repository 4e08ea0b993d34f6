#include "lumivex/ui/door/DadiSkyBand.h"

#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::ui {

namespace {
constexpr float kDaylightExposure = 0.55f;
}  // namespace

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
        // The door's texts are light: a daylight sky behind them is drawn dimmer so they read.
        const double now = hour ? hour() : localHour();
        inputs.exposure = HeroSky::isLight(HeroSky::look(now)) ? kDaylightExposure : 1.0f;
        inputs.aureole = 0.6f;
        view->setInputs(inputs);
    };
    return band;
}

}  // namespace lumivex::ui
