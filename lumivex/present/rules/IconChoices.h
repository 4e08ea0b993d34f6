#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/theme/Symbol.h"

namespace lumivex::rules {

// The symbols the Focus symbol menu offers, in menu order. A Focus may hold any other symbol
// name; the tile draws it anyway (with a fallback where the name is unknown).
struct IconChoice {
    std::string_view symbol;
    std::string_view name;  // English key of the menu item's name
};

inline constexpr std::array<IconChoice, 12> kIconChoices = {{
    {symbolName(Symbol::briefcase), "Work"},
    {symbolName(Symbol::moonStars), "Deep focus"},
    {symbolName(Symbol::book), "Learning"},
    {symbolName(Symbol::waterWaves), "Surf"},
    {symbolName(Symbol::house), "Home"},
    {symbolName(Symbol::figureRun), "Training"},
    {symbolName(Symbol::paintbrush), "Making"},
    {symbolName(Symbol::graduationcap), "Study"},
    {symbolName(Symbol::cupAndSaucer), "Break"},
    {symbolName(Symbol::airplane), "Travel"},
    {symbolName(Symbol::gamecontroller), "Play"},
    {symbolName(Symbol::tag), "Other"},
}};

// The symbol a Focus added in Rules starts with.
inline constexpr std::string_view kNewFocusIcon = symbolName(Symbol::tag);

struct IconMenuItem {
    std::string symbol;
    std::string title;  // localised
    bool operator==(const IconMenuItem&) const = default;
};

std::vector<IconMenuItem> iconMenuItems(const Localizer& localizer);
bool isMenuIcon(std::string_view symbol);

}  // namespace lumivex::rules
