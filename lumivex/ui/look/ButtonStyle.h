#pragma once

#include <QColor>
#include <QFont>
#include <optional>
#include <variant>

#include "lumivex/theme/Theme.h"

namespace lumivex::ui {

// The two sizes of the shared buttons: `notice` is the larger one of notices such as the door.
enum class ButtonSize { standard, notice };

// The filled capsule of the one action a surface proposes. Lengths in points.
struct PrimeButtonStyle {
    PrimeButtonStyle(ButtonSize size_ = ButtonSize::standard, std::optional<double> width_ = {},
                     std::optional<double> height_ = {}, std::optional<double> minWidth_ = {})
        : size(size_), width(width_), height(height_), minWidth(minWidth_) {}

    ButtonSize size = ButtonSize::standard;
    std::optional<double> width;     // exact width; else the label's
    std::optional<double> height;    // exact height; else the size's default
    std::optional<double> minWidth;  // the least width when no exact width is given
    bool operator==(const PrimeButtonStyle&) const = default;
};

// The outlined capsule of the other actions.
struct SecondaryButtonStyle {
    SecondaryButtonStyle(ButtonSize size_ = ButtonSize::standard) : size(size_) {}

    ButtonSize size = ButtonSize::standard;
    bool operator==(const SecondaryButtonStyle&) const = default;
};

using ButtonStyle = std::variant<PrimeButtonStyle, SecondaryButtonStyle>;

struct ButtonState {
    bool enabled = true;
    bool hovering = false;
    bool pressed = false;
    bool reduceMotion = false;
};

// What a styled button draws in one state (the end state of its animations).
struct ButtonLook {
    QColor fill;  // transparent when the capsule has no fill
    QColor border;
    double borderWidth = 0;
    QColor text;
    QFont font;
    double horizontalPadding = 0;  // left and right of the label
    double scale = 1;              // about the centre
};

double defaultButtonHeight(ButtonSize size);
ButtonLook buttonLook(const ButtonStyle& style, const ButtonState& state,
                      Theme::Appearance appearance);
// The button's size for a label `labelWidth` points wide.
QSizeF buttonSize(const ButtonStyle& style, double labelWidth);

}  // namespace lumivex::ui
