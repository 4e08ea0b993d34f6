#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/Localizer.h"

namespace lumivex::rules {

// The symbols the Focus symbol menu offers, in menu order. A Focus may hold any other symbol
// name; the tile draws it anyway (with a fallback where the name is unknown).
struct IconChoice {
    std::string_view symbol;
    std::string_view name;  // English key of the menu item's name
};

inline constexpr std::array<IconChoice, 12> kIconChoices = {{
    {"briefcase", "Work"},
    {"moon.stars", "Deep focus"},
    {"book", "Learning"},
    {"water.waves", "Surf"},
    {"house", "Home"},
    {"figure.run", "Training"},
    {"paintbrush", "Making"},
    {"graduationcap", "Study"},
    {"cup.and.saucer", "Break"},
    {"airplane", "Travel"},
    {"gamecontroller", "Play"},
    {"tag", "Other"},
}};

// The symbol a Focus added in Rules starts with.
inline constexpr std::string_view kNewFocusIcon = "tag";

struct IconMenuItem {
    std::string symbol;
    std::string title;  // localised
    bool operator==(const IconMenuItem&) const = default;
};

std::vector<IconMenuItem> iconMenuItems(const Localizer& localizer);
bool isMenuIcon(std::string_view symbol);

}  // namespace lumivex::rules
