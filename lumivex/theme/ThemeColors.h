#pragma once

#include "lumivex/theme/Color.h"

// The shared colours of every view, light / dark. A value "at x" has opacity x.
namespace lumivex::Theme {

constexpr HexColor at(std::uint32_t rgb, float opacity) {
    return HexColor{rgb, opacity};
}
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

inline constexpr ThemeColor ink900 = dyn(0xE8E8EA, 0x0A0A0C);
inline constexpr ThemeColor ink800 = dyn(0xF0F0F2, 0x121215);
inline constexpr ThemeColor textPri = dyn(0x09121B, 0xF3F0E8);
inline constexpr ThemeColor textSec = dyn(0x1A2833, 0xCDD1CF);
inline constexpr ThemeColor textTer = dyn(0x26363F, 0xBDC4C7);
inline constexpr ThemeColor rule = dyn(at(0x0C1620, 0.20f), at(0xF3F0E8, 0.20f));
inline constexpr ThemeColor ruleStrong = dyn(at(0x0C1620, 0.45f), at(0xF3F0E8, 0.42f));
inline constexpr ThemeColor hoverFill = dyn(at(0x0C1620, 0.07f), at(0xF3F0E8, 0.09f));
inline constexpr ThemeColor secondaryLine = dyn(at(0x0C1620, 0.42f), at(0xF3F0E8, 0.40f));
inline constexpr ThemeColor primeFill = dyn(0x13202C, 0xECE5D2);
inline constexpr ThemeColor primeFillHover = dyn(0x1E2F3E, 0xF8F2E3);
inline constexpr ThemeColor primeInk = dyn(0xF4F1E9, 0x0F151C);
inline constexpr ThemeColor pillFill = dyn(at(kWhite, 0.58f), at(0x03060B, 0.34f));
inline constexpr ThemeColor pillFillHover = dyn(at(kWhite, 0.72f), at(0x03060B, 0.50f));
inline constexpr ThemeColor pillLine = dyn(at(0x09121B, 0.24f), at(0xF3F0E8, 0.26f));
inline constexpr ThemeColor sheetFill = dyn(0xF2F4F5, 0x0E141B);
inline constexpr ThemeColor sheetSide = dyn(0xE7EBEE, 0x0A0F15);
inline constexpr ThemeColor sheetLine = dyn(at(0x0C1620, 0.09f), at(0xF3F0E8, 0.10f));
// Plain colours, the same in both appearances.
inline constexpr ThemeColor keycapFill = dyn(at(0xF3F0E8, 0.09f), at(0xF3F0E8, 0.09f));
inline constexpr ThemeColor keycapLine = dyn(at(0xF3F0E8, 0.42f), at(0xF3F0E8, 0.42f));
inline constexpr ThemeColor moveDeep = dyn(0x0B6F61, 0x1FB6A6);
inline constexpr ThemeColor moveButton = dyn(0x12877E, 0x2FB3A8);
inline constexpr ThemeColor moveCore = dyn(0x03352F, 0x4FD1C5);
inline constexpr ThemeColor moveLight = dyn(0x0E8373, 0x6EE7C8);
inline constexpr ThemeColor sandCore = dyn(0x7A5200, 0xE5C987);
inline constexpr ThemeColor moonInk = dyn(0x5F7078, 0xB0C0C8);
inline constexpr ThemeColor cardFillTop = dyn(at(kBlack, 0.022f), at(kWhite, 0.035f));
inline constexpr ThemeColor cardFillBottom = dyn(at(kBlack, 0.05f), at(kWhite, 0.095f));
inline constexpr ThemeColor cardStroke = dyn(at(kBlack, 0.12f), at(kWhite, 0.10f));
inline constexpr ThemeColor catAdult = dyn(0x6D4FC4, 0xA78BFA);
inline constexpr ThemeColor catGambling = dyn(0x8A5A00, 0xF0C987);
inline constexpr ThemeColor catGaming = dyn(0x17618C, 0x7DD3FC);

// The ring's angular gradient around the centre from 0 to 2π radians: evenly spaced stops.
inline constexpr std::array<ThemeColor, 4> ringGradient = {moveDeep, moveCore, moveLight, moveDeep};

}  // namespace lumivex::Theme
