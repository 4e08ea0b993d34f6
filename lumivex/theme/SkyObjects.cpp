#include "lumivex/theme/SkyObjects.h"

#include <algorithm>
#include <cmath>

#include "lumivex/theme/SkyLayout.h"

namespace lumivex {

std::array<float, 48> SkyObjects::flat() const {
    std::array<float, 48> out{};
    const Float4* vectors[] = {&flags,  &wall0,  &wall1,  &holo0, &holo1, &nights,
                               &hours0, &hours1, &hours2, &cats0, &cats1, &plane0};
    for (std::size_t i = 0; i < 12; ++i) {
        std::copy(vectors[i]->begin(), vectors[i]->end(), out.begin() + 4 * i);
    }
    return out;
}

namespace HeroSky {
namespace {

double clamp01(double x) {
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}

float valueAt(const std::vector<float>& values, std::size_t i) {
    return i < values.size() ? values[i] : 0.0f;
}

Rect moved(const Rect& r, const Rect& by) {
    return Rect{r.origin.x + by.minX(), r.origin.y + by.minY(), r.size.width, r.size.height};
}

}  // namespace

SkyObjectBuffers objects(Size viewPoints, const std::optional<Rect>& pane, const SkyScene& scene,
                         bool reduceMotion) {
    const float viewHeight = static_cast<float>(viewPoints.height >= 1 ? viewPoints.height : 1.0);
    const Rect p = pane.value_or(Rect{0, 0, viewPoints.width, viewPoints.height});

    SkyObjectBuffers out;
    SkyObjects& o = out.objects;

    float wall = 0;
    if (scene.wall) {
        wall = static_cast<float>(clamp01(scene.wallResolve));
        o.wall0 = skyForm(*scene.wall, viewPoints);
        o.wall1 = {reduceMotion ? 1.0f : wall, 0, 0, 0};
    }
    const auto paneCentreX = static_cast<float>((p.minX() + p.maxX()) * 0.5);
    o.flags = {wall, 0, 0, paneCentreX / viewHeight};

    if (!scene.hologram || !(scene.pullBack > 0)) return out;
    const SkyHologram& holo = *scene.hologram;
    const ReviewGrid g = reviewGrid(p.size);

    const Rect plot{g.plotLeft, g.stripCentre, std::max(g.rightMargin - g.gutter - g.plotLeft, 1.0),
                    std::max(g.dotsCentre - g.stripCentre, 1.0)};
    o.holo0 = skyForm(moved(plot, p), viewPoints);
    o.plane0 = skyForm(moved(g.sheet, p), viewPoints);

    const std::size_t kept = std::min(holo.bars.size(), kMaxBars);
    std::int64_t peak = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        out.bars[i] = holo.bars[i];
        peak = std::max(peak, barPeak(holo.bars[i][0]));
    }
    out.barCount = std::max<std::size_t>(kept, 1);
    const std::int64_t ceiling = std::max<std::int64_t>(g.barCeiling(peak), 1);

    float hourPeak = 0;
    for (std::size_t i = 0; i < 12; ++i) hourPeak = std::max(hourPeak, valueAt(holo.hours, i));
    if (!(hourPeak > 1)) hourPeak = 1;

    const auto paneWidth = static_cast<float>(p.width() >= 1 ? p.width() : 1.0);
    o.holo1 = {static_cast<float>(clamp01(holo.pan)), paneWidth / viewHeight,
               static_cast<float>(ceiling), hourPeak};
    o.flags[1] = static_cast<float>(std::min(scene.pullBack, 1.0));
    o.flags[2] = static_cast<float>(kept);

    const auto low = [](std::uint32_t mask) { return static_cast<float>(mask & 0x7FFF); };
    const auto high = [](std::uint32_t mask) { return static_cast<float>(mask >> 15); };
    o.nights = {low(holo.nightsCounted), high(holo.nightsCounted), low(holo.nightsMarked),
                high(holo.nightsMarked)};

    Float4* hours[] = {&o.hours0, &o.hours1, &o.hours2};
    for (std::size_t i = 0; i < 12; ++i) (*hours[i / 4])[i % 4] = valueAt(holo.hours, i);

    for (std::size_t i = 0; i < 4; ++i) o.cats0[i] = valueAt(holo.categories, i);
    o.cats1 = {valueAt(holo.categories, 4),
               static_cast<float>(std::min<std::size_t>(holo.categories.size(), 5)),
               static_cast<float>((g.chartTop + p.minY()) / viewHeight),
               static_cast<float>((g.base + p.minY()) / viewHeight)};
    return out;
}

}  // namespace HeroSky
}  // namespace lumivex
