#pragma once

#include <QWidget>

#include "lumivex/ui/look/CelestialCore.h"
#include "lumivex/ui/sky/SkyInputs.h"

namespace lumivex::ui {

// How the small moon lights its orb: the reading's phase once ever marked, the band's daylight
// and warmth for the hour (none when drawn as at night).
struct MoonGlyphLight {
    CelestialCore::Light light;
    double daylight = 0;
    double duskWarmth = 0;
    bool operator==(const MoonGlyphLight&) const = default;
};
MoonGlyphLight moonGlyphLight(const HeroSkyMoonState& reading, bool night, double hour);

// The small moon: the orb lit for the hour, `diameter` points wide and centred in the widget.
class HeroSkyMoonGlyph : public CelestialCore {
  public:
    HeroSkyMoonGlyph(const HeroSkyMoonState& reading, double diameter, bool night,
                     QWidget* parent = nullptr);
    void setReading(const HeroSkyMoonState& reading);
    void setNight(bool night);
    void setHourSource(HourSource hour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void relight();

    HeroSkyMoonState reading_;
    bool night_;
    HourSource hour_ = localHour;
};

}  // namespace lumivex::ui
