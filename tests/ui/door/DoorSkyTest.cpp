#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "lumivex/theme/HeroSky.h"
#include "lumivex/ui/door/DadiSkyBand.h"
#include "lumivex/ui/sky/HeroSkyView.h"
#include "ui/UiTestSupport.h"

namespace lumivex::ui {
namespace {

TEST(DoorSky, ExposureFallsEvenlyWithDaylightFromNightToNoon) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float daylight;
        float exposure;
    } cases[] = {
        {0, 0.62f},      {1, 0.341f},
        {0.5f, 0.4805f}, {-0.3f, 0.62f},  // below night counts as night
        {1.7f, 0.341f},                   // above noon counts as noon
        {nan, 0.62f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(doorSkyExposure(c.daylight), c.exposure, 1e-6) << c.daylight;
    }
}

// The band the application installs: the sky view it makes is drawn at the exposure of the
// hour's look, dimmer at noon than at night, every hour in between on the same line.
TEST(DoorSky, TheBandDrawsTheSkyAtTheExposureOfItsHour) {
    test::application();
    double hour = 12;
    const DadiSkyBand band = heroSkyBand([&hour] { return hour; }, {}, false);
    QWidget stage;
    std::unique_ptr<QWidget> sky(band.make(&stage));
    const auto exposureAt = [&](double h) {
        hour = h;
        band.place(sky.get(), DadiSkyPlacement{});
        return static_cast<HeroSkyView*>(sky.get())->inputs().exposure;
    };
    EXPECT_NEAR(exposureAt(0), 0.62f, 1e-6);
    const float noon = exposureAt(12);
    EXPECT_LT(noon, 0.45f);
    EXPECT_GE(noon, 0.341f - 1e-6);
    for (double h = 0; h < 24; h += 0.5) {
        const float daylight = std::clamp(HeroSky::look(h).daylight, 0.0f, 1.0f);
        EXPECT_NEAR(exposureAt(h), 0.62f - 0.279f * daylight, 1e-5) << h;
    }
}

}  // namespace
}  // namespace lumivex::ui
