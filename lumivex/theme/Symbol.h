#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumivex {

// The app's small line symbols (drawn by `ui/look/Symbols`). A view names a symbol it draws
// itself by this enum, so a misspelt one does not compile; a name that comes as data (a Focus
// mode's icon, a category's, a presenter's banner) is one of these symbols' names, looked up
// with `symbolNamed`, and a view draws its own fallback for a name that is none of them.
enum class Symbol : std::uint8_t {
    // Focus modes' symbols.
    briefcase,
    moonStars,
    book,
    waterWaves,
    house,
    figureRun,
    paintbrush,
    graduationcap,
    cupAndSaucer,
    airplane,
    gamecontroller,
    tag,
    // The editors' small controls.
    infinity,
    plus,
    minus,
    minusCircleFill,
    circle,
    largecircleFillCircle,
    chevronRight,
    chevronDown,
    bubbleLeftAndBubbleRight,
    // The category icons.
    playRectangle,
    newspaper,
    cart,
    sportscourt,
    eyeSlash,
    dice,
    scope,
    // The door's controls.
    clock,
    arrowUturnBackward,
    checkmark,
    exclamationmarkCircle,
    // Home's corners, caption and banners, the Settings tabs and the chip's hold badge.
    sliderHorizontal3,
    chartBar,
    gearshape,
    infoCircle,
    textViewfinder,
    checkmarkShield,
    lockShield,
    internaldrive,
    lockFill,
    exclamationmarkArrowCirclepath,
    lockRotation,
    lockTrianglebadgeExclamationmark,
    exclamationmarkTriangle,
    timer,
};

// The name a symbol has in data: "moon.stars" for `Symbol::moonStars`.
constexpr std::string_view symbolName(Symbol symbol) {
    switch (symbol) {
        case Symbol::briefcase:
            return "briefcase";
        case Symbol::moonStars:
            return "moon.stars";
        case Symbol::book:
            return "book";
        case Symbol::waterWaves:
            return "water.waves";
        case Symbol::house:
            return "house";
        case Symbol::figureRun:
            return "figure.run";
        case Symbol::paintbrush:
            return "paintbrush";
        case Symbol::graduationcap:
            return "graduationcap";
        case Symbol::cupAndSaucer:
            return "cup.and.saucer";
        case Symbol::airplane:
            return "airplane";
        case Symbol::gamecontroller:
            return "gamecontroller";
        case Symbol::tag:
            return "tag";
        case Symbol::infinity:
            return "infinity";
        case Symbol::plus:
            return "plus";
        case Symbol::minus:
            return "minus";
        case Symbol::minusCircleFill:
            return "minus.circle.fill";
        case Symbol::circle:
            return "circle";
        case Symbol::largecircleFillCircle:
            return "largecircle.fill.circle";
        case Symbol::chevronRight:
            return "chevron.right";
        case Symbol::chevronDown:
            return "chevron.down";
        case Symbol::bubbleLeftAndBubbleRight:
            return "bubble.left.and.bubble.right";
        case Symbol::playRectangle:
            return "play.rectangle";
        case Symbol::newspaper:
            return "newspaper";
        case Symbol::cart:
            return "cart";
        case Symbol::sportscourt:
            return "sportscourt";
        case Symbol::eyeSlash:
            return "eye.slash";
        case Symbol::dice:
            return "dice";
        case Symbol::scope:
            return "scope";
        case Symbol::clock:
            return "clock";
        case Symbol::arrowUturnBackward:
            return "arrow.uturn.backward";
        case Symbol::checkmark:
            return "checkmark";
        case Symbol::exclamationmarkCircle:
            return "exclamationmark.circle";
        case Symbol::sliderHorizontal3:
            return "slider.horizontal.3";
        case Symbol::chartBar:
            return "chart.bar";
        case Symbol::gearshape:
            return "gearshape";
        case Symbol::infoCircle:
            return "info.circle";
        case Symbol::textViewfinder:
            return "text.viewfinder";
        case Symbol::checkmarkShield:
            return "checkmark.shield";
        case Symbol::lockShield:
            return "lock.shield";
        case Symbol::internaldrive:
            return "internaldrive";
        case Symbol::lockFill:
            return "lock.fill";
        case Symbol::exclamationmarkArrowCirclepath:
            return "exclamationmark.arrow.circlepath";
        case Symbol::lockRotation:
            return "lock.rotation";
        case Symbol::lockTrianglebadgeExclamationmark:
            return "lock.trianglebadge.exclamationmark";
        case Symbol::exclamationmarkTriangle:
            return "exclamationmark.triangle";
        case Symbol::timer:
            return "timer";
    }
    return {};
}

// How many symbols there are; `Symbol(0)` to `Symbol(kSymbolCount - 1)` are all of them.
inline constexpr std::size_t kSymbolCount = [] {
    std::size_t count = 0;
    while (count < 256 && !symbolName(Symbol(count)).empty()) ++count;
    return count;
}();

// The symbol of a name, none for a name that is no symbol's.
constexpr std::optional<Symbol> symbolNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSymbolCount; ++i)
        if (symbolName(Symbol(i)) == name) return Symbol(i);
    return std::nullopt;
}

}  // namespace lumivex
