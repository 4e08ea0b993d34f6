#include "lumivex/present/rules/IconChoices.h"

#include <algorithm>

namespace lumivex::rules {

std::vector<IconMenuItem> iconMenuItems(const Localizer& localizer) {
    std::vector<IconMenuItem> items;
    items.reserve(kIconChoices.size());
    for (const auto& choice : kIconChoices) {
        items.push_back({std::string(choice.symbol),
                         localizer.text(choice.name, "Name of an icon in the Focus icon menu.")});
    }
    return items;
}

bool isMenuIcon(std::string_view symbol) {
    return std::any_of(kIconChoices.begin(), kIconChoices.end(),
                       [&](const IconChoice& c) { return c.symbol == symbol; });
}

}  // namespace lumivex::rules
