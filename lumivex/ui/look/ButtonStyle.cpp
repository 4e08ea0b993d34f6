#include "lumivex/ui/look/ButtonStyle.h"

#include <QSizeF>
#include <algorithm>

#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {
constexpr double kPressedScale = 0.97;

double padding(ButtonSize size) {
    return size == ButtonSize::notice ? 28 : 22;
}
}  // namespace

double defaultButtonHeight(ButtonSize size) {
    return size == ButtonSize::notice ? 54 : 44;
}

ButtonLook buttonLook(const ButtonStyle& style, const ButtonState& state,
                      Theme::Appearance appearance) {
    ButtonLook look;
    look.scale = state.pressed && !state.reduceMotion ? kPressedScale : 1.0;
    if (const auto* prime = std::get_if<PrimeButtonStyle>(&style)) {
        const bool notice = prime->size == ButtonSize::notice;
        look.font = toQFont(notice ? Theme::Sans::primaryNotice : Theme::Sans::primary);
        look.horizontalPadding = padding(prime->size);
        if (state.enabled) {
            look.text = resolve(Theme::primeInk, appearance);
            look.fill =
                resolve(state.hovering ? Theme::primeFillHover : Theme::primeFill, appearance);
            look.border = Qt::transparent;
            look.borderWidth = 0;
        } else {
            look.text = resolve(Theme::textTer, appearance);
            look.fill = Qt::transparent;
            look.border = resolve(Theme::rule, appearance);
            look.borderWidth = 1;
        }
        return look;
    }
    const auto& secondary = std::get<SecondaryButtonStyle>(style);
    const bool notice = secondary.size == ButtonSize::notice;
    look.font = toQFont(notice ? Theme::Sans::secondaryNotice : Theme::Sans::secondary);
    look.horizontalPadding = padding(secondary.size);
    look.text = resolve(Theme::textPri, appearance);
    look.fill = state.hovering ? resolve(Theme::hoverFill, appearance) : QColor(Qt::transparent);
    look.border = resolve(Theme::secondaryLine, appearance);
    look.borderWidth = 1;
    return look;
}

QSizeF buttonSize(const ButtonStyle& style, double labelWidth) {
    if (const auto* prime = std::get_if<PrimeButtonStyle>(&style)) {
        double width = labelWidth + 2 * padding(prime->size);
        if (prime->minWidth) width = std::max(width, *prime->minWidth);
        if (prime->width) width = *prime->width;
        const double height = prime->height ? *prime->height : defaultButtonHeight(prime->size);
        return {std::max(width, 0.0), std::max(height, 0.0)};
    }
    const auto& secondary = std::get<SecondaryButtonStyle>(style);
    return {labelWidth + 2 * padding(secondary.size), defaultButtonHeight(secondary.size)};
}

}  // namespace lumivex::ui
