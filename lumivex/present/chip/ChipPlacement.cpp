#include "lumivex/present/chip/ChipPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumivex {

std::optional<Rect> notchRect(const NotchMetrics& screen) {
    if (!screen.topLeftAreaWidth || !screen.topRightAreaWidth) return std::nullopt;
    if (!(screen.topInset > 0)) return std::nullopt;
    const double width =
        screen.frame.width() - *screen.topLeftAreaWidth - *screen.topRightAreaWidth;
    if (!(width > 0)) return std::nullopt;
    const double midX = (screen.frame.minX() + screen.frame.maxX()) / 2;
    return Rect{midX - width / 2, screen.frame.minY(), width, screen.topInset};
}

const char* toRaw(ChipSide side) {
    return side == ChipSide::trailing ? "trailing" : "leading";
}

std::vector<Rect> ChipPlacer::menuBarWindows(const std::vector<MenuBarWindowEntry>& entries,
                                             std::int64_t ownProcess, double bandHeight) {
    std::vector<Rect> result;
    for (const auto& entry : entries) {
        if (!entry.layer || *entry.layer != kStatusLayer) continue;
        if (entry.ownerProcess && *entry.ownerProcess == ownProcess) continue;
        if (!entry.bounds) continue;
        const Rect& b = *entry.bounds;
        if (b.origin.y >= 0 && b.origin.y < 4 && b.size.height <= bandHeight + 4) {
            result.push_back(b);
        }
    }
    return result;
}

std::optional<double> ChipPlacer::statusItemsMinX(const std::vector<Rect>& windows,
                                                  const Rect& notch) {
    std::optional<double> best;
    for (const auto& w : windows) {
        if (w.minX() < notch.maxX()) continue;
        if (!best || w.minX() < *best) best = w.minX();
    }
    return best;
}

std::optional<double> ChipPlacer::menuTitlesMaxX(const std::vector<Rect>& windows,
                                                 const Rect& notch,
                                                 std::optional<double> lastMenuTitleMaxX) {
    std::optional<double> best = lastMenuTitleMaxX;
    for (const auto& w : windows) {
        if (w.maxX() > notch.minX()) continue;
        if (!best || w.maxX() > *best) best = w.maxX();
    }
    return best;
}

ChipPlacement ChipPlacer::place(const Rect& notch, const Rect& screenFrame,
                                std::optional<double> statusMinX, std::optional<double> titlesMaxX,
                                DiagnosticsLog& log) {
    const double rightEdge = statusMinX.value_or(screenFrame.maxX());
    const double leftEdge = titlesMaxX.value_or(screenFrame.minX());
    const double rightRoom = rightEdge - kMargin - notch.maxX();
    const double leftRoom = notch.minX() - kMargin - leftEdge;
    const ChipSide side = rightRoom >= leftRoom ? ChipSide::trailing : ChipSide::leading;
    char line[128];
    std::snprintf(line, sizeof line, "chip placement: left=%.0fpt right=%.0fpt -> %s", leftRoom,
                  rightRoom, toRaw(side));
    log.append(line);
    const double x = side == ChipSide::trailing ? notch.maxX() - kNotchOverlap
                                                : notch.minX() + kNotchOverlap - kChipWidth;
    return ChipPlacement{side, Rect{x, notch.minY(), kChipWidth, notch.height()}};
}

}  // namespace lumivex
