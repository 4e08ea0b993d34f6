#include "lumivex/ui/sky/HeroSkyMoonGlyph.h"

namespace lumivex::ui {

MoonGlyphLight moonGlyphLight(const HeroSkyMoonState& reading, bool night, double hour) {
    MoonGlyphLight g;
    g.light.phase = reading.everMarked ? reading.phase : 0;
    g.light.tilt = 0;
    g.light.lightY = 0.3;
    g.light.presence = reading.everMarked ? 1.0 : 0.6;
    if (!night) {
        const Theme::DiurnalBand band = Theme::diurnalBand(hour);
        g.daylight = band.daylight;
        g.duskWarmth = band.duskWarmth * (1 - band.daylight);
    }
    return g;
}

HeroSkyMoonGlyph::HeroSkyMoonGlyph(const HeroSkyMoonState& reading, double diameter, bool night,
                                   QWidget* parent)
    : CelestialCore(parent), reading_(reading), night_(night) {
    setDiameter(diameter);
    setTint(Theme::moonInk);
    relight();
}

void HeroSkyMoonGlyph::setReading(const HeroSkyMoonState& reading) {
    reading_ = reading;
    relight();
}

void HeroSkyMoonGlyph::setNight(bool night) {
    night_ = night;
    relight();
}

void HeroSkyMoonGlyph::setHourSource(HourSource hour) {
    hour_ = std::move(hour);
    relight();
}

void HeroSkyMoonGlyph::relight() {
    const MoonGlyphLight g = moonGlyphLight(reading_, night_, hour_ ? hour_() : localHour());
    setLight(g.light);
    setDaylight(g.daylight, g.duskWarmth);
}

void HeroSkyMoonGlyph::paintEvent(QPaintEvent* event) {
    relight();  // the hour moves on
    CelestialCore::paintEvent(event);
}

}  // namespace lumivex::ui
