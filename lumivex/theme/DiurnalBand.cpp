#include "lumivex/theme/DiurnalBand.h"

#include <algorithm>
#include <cmath>

#include "lumivex/platform/time/Calendar.h"
#include "lumivex/platform/time/Date.h"
#include "lumivex/theme/Color.h"

namespace lumivex::Theme {
namespace {

// from + (to − from) × t, with t = 1 giving `to` exactly.
float mix(float from, float to, float t) {
    return t == 1 ? to : from + (to - from) * t;
}

}  // namespace

DiurnalBand DiurnalBand::lerp(const DiurnalBand& from, const DiurnalBand& to, float t) {
    const float held = std::clamp(t, 0.0f, 1.0f);
    DiurnalBand out;
    for (std::size_t i = 0; i < out.grounds.size(); ++i) {
        out.grounds[i] = mixHex(from.grounds[i], to.grounds[i], held);
    }
    out.tone = mix(from.tone, to.tone, t);
    out.nightness = mix(from.nightness, to.nightness, t);
    out.daylight = mix(from.daylight, to.daylight, t);
    out.duskWarmth = mix(from.duskWarmth, to.duskWarmth, t);
    return out;
}

double diurnalHour(Date date, const Calendar& calendar) {
    const auto parts = calendar.components(date);
    return parts.hour + parts.minute / 60.0;
}

DiurnalBand diurnalBand(double hour) {
    const double h = std::fmod(hour, 24.0);
    for (std::size_t i = 0; i + 1 < bandKeyframes.size(); ++i) {
        const auto& [start, startBand] = bandKeyframes[i];
        const auto& [end, endBand] = bandKeyframes[i + 1];
        if (start <= h && h <= end) {
            const auto t = static_cast<float>((h - start) / (end - start));
            const float s = t * t * (3 - 2 * t);
            return DiurnalBand::lerp(startBand, endBand, s);
        }
    }
    return kNightBand;
}

}  // namespace lumivex::Theme
