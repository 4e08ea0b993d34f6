#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace lumivex {
class Calendar;
class Date;
}  // namespace lumivex

namespace lumivex::Theme {

// One key band of the time-of-day palette: four 0xRRGGBB ground colours and four weights.
// The backdrop takes the grounds, `tone`, `nightness` and `duskWarmth`; the moon orb is lit with
// `daylight` and `duskWarmth`.
struct DiurnalBand {
    std::array<std::uint32_t, 4> grounds{};
    float tone = 0;
    float nightness = 0;
    float daylight = 0;
    float duskWarmth = 0;

    bool operator==(const DiurnalBand&) const = default;

    // The grounds mixed by `t` held to 0…1; the four weights from + (to − from) × t with `t` as
    // given.
    static DiurnalBand lerp(const DiurnalBand& from, const DiurnalBand& to, float t);
};

inline constexpr DiurnalBand kNightBand{{0x070A0D, 0x1C262E, 0x1E3A3C, 0x2A3350}, 0.3f, 1.0f, 0, 0};
inline constexpr DiurnalBand kDawnBand{
    {0x4A5868, 0x3E4E6E, 0xB08A5C, 0x6E7A9E}, 0.24f, 0.3f, 0.35f, 0.9f};
inline constexpr DiurnalBand kDayBand{
    {0x5F7280, 0x6C8FA8, 0x6E9AB4, 0x5F82A6}, 0.18f, 0, 1.0f, 0.25f};
inline constexpr DiurnalBand kDuskBand{
    {0x261610, 0x443A5C, 0xBE8858, 0x6B4468}, 0.26f, 0.3f, 0.35f, 1.0f};

// (hour, band) pairs, hours ascending from 0 to 24.
inline constexpr std::array<std::pair<double, DiurnalBand>, 8> bandKeyframes = {{
    {0, kNightBand},
    {5, kNightBand},
    {6.5, kDawnBand},
    {8, kDayBand},
    {17, kDayBand},
    {18.5, kDuskBand},
    {20, kNightBand},
    {24, kNightBand},
}};

// The hour of the day of `date` in the calendar's zone: hour + minute / 60 (14:45 gives 14.75).
double diurnalHour(Date date, const Calendar& calendar);

// The band for an hour: the hour taken modulo 24, then smoothstepped between the keyframes around
// it (an hour exactly on a keyframe belongs to the earlier pair). A negative hour or one that is
// not a number gives the night band.
DiurnalBand diurnalBand(double hour);

}  // namespace lumivex::Theme
