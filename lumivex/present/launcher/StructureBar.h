#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/platform/ports/Geometry.h"
#include "lumivex/platform/text/Localizer.h"

namespace lumivex::launcher {

// Which kind of interval the bar lights for a running Focus.
enum class LitInterval { work, rest };

// Where a running Focus stands inside its structure.
struct LiveInterval {
    std::int64_t round = 1;
    LitInterval lit = LitInterval::work;
    double fraction = 0;  // 0…1 of the interval
    bool operator==(const LiveInterval&) const = default;
};

// One drawn piece of the bar, in points from the canvas's top-left corner.
struct StructureBarPiece {
    enum class Kind { block, rest };
    enum class Fill {
        plain,   // a block of a structure that is not running: secondary text colour
        dimmed,  // a block of a running Focus other than the lit one: secondary at 0.55
        rule,    // a rest that is not lit: the rule colour
        live,    // the lit block or rest: a primary track at 0.35 with `progress` in primary
    };

    Kind kind = Kind::block;
    std::int64_t number = 1;  // the block's number; a rest carries the number of the block before
    Rect bar;
    double cornerRadius = 0;
    Fill fill = Fill::plain;
    // For a live piece: the progress rectangle, clipped to the bar by the painter.
    Rect progress;
    bool operator==(const StructureBarPiece&) const = default;
};

// The blocks and rests of a Focus across a canvas of `size`, scaled so `length` minutes fill it
// when the Focus runs past its plan (the last block grows). At most `kMaxBlocks` blocks are laid
// out; past that each block would be narrower than a point anyway.
struct StructureBar {
    static constexpr std::int64_t kMaxBlocks = 512;

    static std::vector<StructureBarPiece> layout(const FocusStructure& structure,
                                                 std::int64_t length,
                                                 const std::optional<LiveInterval>& live,
                                                 Size size);
};

// "45 m", "1 h 55 m", "2 h".
std::string lengthText(std::int64_t minutes, const Localizer& localizer);

}  // namespace lumivex::launcher
