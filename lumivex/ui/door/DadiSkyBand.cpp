#include "lumivex/ui/door/DadiSkyBand.h"

#include "lumivex/ui/sky/HeroSkyView.h"

namespace lumivex::ui {

DadiSkyBand heroSkyBand(std::function<double()> hour, std::function<HeroSkyMoonState()> reading,
                        bool allowGl) {
    DadiSkyBand band;
    band.make = [hour, allowGl](QWidget* parent) -> QWidget* {
        HeroSkyView::Options options;
        options.allowGl = allowGl;
        auto* sky = new HeroSkyView(options, parent);
        if (hour) sky->setHourSource(hour);
        return sky;
    };
    band.place = [reading](QWidget* sky, const DadiSkyPlacement& placement) {
        auto* view = static_cast<HeroSkyView*>(sky);
        SkyInputs inputs = view->inputs();
        inputs.moon = placement.moon;
        inputs.shelters = placement.shelters;
        if (reading) inputs.reading = reading();
        inputs.aureole = 0.6f;
        view->setInputs(inputs);
    };
    return band;
}

}  // namespace lumivex::ui
