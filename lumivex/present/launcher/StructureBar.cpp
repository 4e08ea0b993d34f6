#include "lumivex/present/launcher/StructureBar.h"

#include <algorithm>
#include <cmath>

namespace lumivex::launcher {

std::vector<StructureBarPiece> StructureBar::layout(const FocusStructure& structure,
                                                    std::int64_t length,
                                                    const std::optional<LiveInterval>& live,
                                                    Size size) {
    const double planned = std::trunc(structure.totalDuration() / 60.0);
    const double span = std::max(static_cast<double>(length), planned);
    const double scale = span > 0 ? size.width / span : 0;

    const double blockMinutes =
        static_cast<double>(std::max<std::int64_t>(structure.workMinutes, 1));
    const std::int64_t blocks =
        structure.oneStretch ? 1 : std::max<std::int64_t>(structure.rounds, 1);
    const double restMinutes =
        structure.oneStretch
            ? 0
            : static_cast<double>(std::max<std::int64_t>(structure.restMinutes, 0));
    const double extra = std::max(static_cast<double>(length) - planned, 0.0);
    const double restWidth = scale * restMinutes;

    const auto isLit = [&](std::int64_t number, LitInterval kind) {
        return live && live->lit == kind && live->round == number;
    };
    const auto progressOf = [&](const Rect& bar, double height) {
        const double fraction = std::clamp(live->fraction, 0.0, 1.0);
        return Rect{bar.origin.x, 0, fraction * bar.size.width, height};
    };

    std::vector<StructureBarPiece> pieces;
    const std::int64_t drawn = std::min(blocks, kMaxBlocks);
    double x = 0;
    for (std::int64_t number = 1; number <= drawn; ++number) {
        const bool last = number == blocks;
        const double minutes = blockMinutes + (last ? extra : 0);
        const double blockWidth = scale * minutes;

        StructureBarPiece block;
        block.kind = StructureBarPiece::Kind::block;
        block.number = number;
        block.bar = Rect{x, 4, std::max(blockWidth - 3, 1.0), 3};
        block.cornerRadius = 1.5;
        if (isLit(number, LitInterval::work)) {
            block.fill = StructureBarPiece::Fill::live;
            block.progress = progressOf(block.bar, size.height);
        } else {
            block.fill = live ? StructureBarPiece::Fill::dimmed : StructureBarPiece::Fill::plain;
        }
        pieces.push_back(block);
        if (last) break;

        StructureBarPiece rest;
        rest.kind = StructureBarPiece::Kind::rest;
        rest.number = number;
        rest.bar = Rect{x + blockWidth + 2, 4, std::max(restWidth - 7, 1.0), 2};
        rest.cornerRadius = 1;
        if (isLit(number, LitInterval::rest)) {
            rest.fill = StructureBarPiece::Fill::live;
            rest.progress = progressOf(rest.bar, size.height);
        } else {
            rest.fill = StructureBarPiece::Fill::rule;
        }
        pieces.push_back(rest);
        x += blockWidth + restWidth;
    }
    return pieces;
}

std::string lengthText(std::int64_t minutes, const Localizer& localizer) {
    if (minutes > -60 && minutes < 60) {
        return localizer.format("%lld m",
                                "A Focus's length under an hour (\"45 m\"). m is the short unit "
                                "for minutes.",
                                {minutes});
    }
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest != 0) {
        return localizer.format("%lld h %lld m",
                                "A Focus's length in hours and minutes (\"1 h 55 m\").",
                                {hours, rest});
    }
    return localizer.format(
        "%lld h", "A Focus's length in whole hours (\"2 h\"). h is the short unit for hours.",
        {hours});
}

}  // namespace lumivex::launcher
