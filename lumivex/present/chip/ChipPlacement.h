#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/platform/storage/Logs.h"

namespace lumivex {

// What a screen tells about the band at its top: the menu-bar areas left and right of a camera
// notch (absent on a screen without one) and the height the notch takes from the top.
struct NotchMetrics {
    Rect frame;
    std::optional<double> topLeftAreaWidth;
    std::optional<double> topRightAreaWidth;
    double topInset = 0;
};

// The notch's rectangle, spanning the band's whole height and centred on the screen; none when
// the screen has no notch. Screen coordinates grow downward, so the notch hangs from the top.
std::optional<Rect> notchRect(const NotchMetrics& screen);

// One entry of the desktop's window list, as read: any field may be missing.
struct MenuBarWindowEntry {
    std::optional<std::int64_t> layer;
    std::optional<std::int64_t> ownerProcess;
    std::optional<Rect> bounds;
};

// Which side of the notch the chip takes.
enum class ChipSide { trailing, leading };
const char* toRaw(ChipSide side);

struct ChipPlacement {
    ChipSide side = ChipSide::trailing;
    Rect frame;
    bool operator==(const ChipPlacement&) const = default;
};

// Where the chip goes beside a notch. Pure: every measurement comes in as a value.
struct ChipPlacer {
    static constexpr double kChipWidth = 256;
    static constexpr double kMargin = 12;
    static constexpr double kNotchOverlap = 16;
    static constexpr std::int64_t kStatusLayer = 25;

    // The windows of other processes lying in the menu-bar band: status-level windows whose top
    // is in [0, 4) and whose height is at most the band's plus 4.
    static std::vector<Rect> menuBarWindows(const std::vector<MenuBarWindowEntry>& entries,
                                            std::int64_t ownProcess, double bandHeight);
    // The left edge of the leftmost menu-bar window right of the notch.
    static std::optional<double> statusItemsMinX(const std::vector<Rect>& windows,
                                                 const Rect& notch);
    // The right edge of the rightmost menu-bar content left of the notch: the windows there and,
    // when known, the right edge of the front application's last menu title.
    static std::optional<double> menuTitlesMaxX(const std::vector<Rect>& windows, const Rect& notch,
                                                std::optional<double> lastMenuTitleMaxX);
    // Side and frame for the chip, writing one diagnostics line with the two rooms.
    static ChipPlacement place(const Rect& notch, const Rect& screenFrame,
                               std::optional<double> statusItemsMinX,
                               std::optional<double> menuTitlesMaxX, DiagnosticsLog& log);
};

}  // namespace lumivex
