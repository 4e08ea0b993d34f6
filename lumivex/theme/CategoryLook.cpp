#include "lumivex/theme/CategoryLook.h"

#include <array>

#include "lumivex/theme/Symbol.h"
#include "lumivex/theme/ThemeColors.h"

namespace lumivex::Theme {
namespace {

struct CategoryLook {
    std::string_view name;
    Symbol icon;
    ThemeColor color;
};

constexpr std::array<CategoryLook, 8> kLooks = {{
    {"Social Media", Symbol::bubbleLeftAndBubbleRight, dyn(0x176E4C, 0x7FC8A9)},
    {"Movies & TV", Symbol::playRectangle, dyn(0xA63D5C, 0xE59BB0)},
    {"Games & Gaming", Symbol::gamecontroller, catGaming},
    {"News & Media", Symbol::newspaper, dyn(0x5F4C9B, 0xB9A7D9)},
    {"Shopping", Symbol::cart, dyn(0x855312, 0xE0B978)},
    {"Sports", Symbol::sportscourt, dyn(0x2A6491, 0x8FBFE0)},
    {"Adult", Symbol::eyeSlash, catAdult},
    {"Gambling", Symbol::dice, catGambling},
}};

const CategoryLook* find(std::string_view name) {
    for (const auto& look : kLooks) {
        if (look.name == name) return &look;
    }
    return nullptr;
}

}  // namespace

std::string_view categoryIcon(std::string_view displayName) {
    const auto* look = find(displayName);
    return look ? symbolName(look->icon) : kFallbackCategoryIcon;
}

ThemeColor categoryColor(std::string_view displayName) {
    const auto* look = find(displayName);
    return look ? look->color : textTer;
}

}  // namespace lumivex::Theme
