// What the sky computes for every frame it draws (10 frames a second at rest, 60 while settling),
// and the moon reading Home recomputes whenever the aggregates change.
#include <benchmark/benchmark.h>

#include "lumivex/history/BetaDailyAggregate.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/theme/HeroSky.h"
#include "lumivex/theme/NurtureMoon.h"
#include "lumivex/theme/Theme.h"

namespace lumivex {
namespace {

// Look, moon rectangle and uniforms of one frame of Home's sky with two shelters.
void BM_SkyFrameUniforms(benchmark::State& state) {
    const Size view{1440, 900};
    const auto shelters =
        HeroSky::packShelters({{40, 40, 400, 200}, {900, 600, 500, 260}}, view, 8);
    double hour = 0;
    for (auto _ : state) {
        SkyFrame f;
        f.viewPoints = view;
        f.drawablePixels = HeroSky::cappedDrawableSize(view, 2, HeroSky::kSkyPixelCap);
        f.look = HeroSky::skyLook(hour, 0);
        f.moon = HeroSkyMoonState{0.5, true, false};
        f.moonRect = HeroSky::frameMoonRect(std::nullopt, std::nullopt, view, 0.3, 0);
        f.shelters = shelters;
        benchmark::DoNotOptimize(HeroSky::skyUniforms(f));
        hour = hour > 24 ? 0 : hour + 0.01;
    }
}
BENCHMARK(BM_SkyFrameUniforms);

// The sky objects of Review's frame: the card laid out and 90 bars copied.
void BM_SkyObjectsWithChart(benchmark::State& state) {
    SkyScene scene;
    scene.pullBack = 1;
    scene.hologram = SkyHologram{};
    for (int i = 0; i < 90; ++i) scene.hologram->bars.push_back({float(i % 13), 1, 2, 0});
    scene.hologram->hours.assign(12, 2);
    scene.hologram->categories.assign(5, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            HeroSky::objects({1440, 900}, Rect{260, 0, 1180, 900}, scene, false));
    }
}
BENCHMARK(BM_SkyObjectsWithChart);

// The moon reading over 90 days of aggregates, 12 rows a day.
void BM_MoonReading(benchmark::State& state) {
    const Calendar calendar("Europe/Berlin");
    const CatalogLocalizer english("en_US");
    const Date now = calendar.date(2027, 6, 1, 12);
    std::vector<BetaDailyAggregate> rows;
    for (int d = 0; d < 90; ++d) {
        const Date day = calendar.addingDays(calendar.startOfDay(now), -d);
        for (int k = 0; k < 12; ++k) {
            rows.push_back({day,
                            k == 0 ? BetaEventKind::guardArmedDay : BetaEventKind::doorResolved,
                            std::nullopt, std::nullopt, 1});
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(NurtureMoon::reading(rows, true, now, calendar, english));
    }
}
BENCHMARK(BM_MoonReading);

}  // namespace
}  // namespace lumivex
