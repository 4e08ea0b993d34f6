#pragma once

#include <string_view>

namespace lumivex::Theme {

// The serif of headlines and panel titles: one roman face, drawn with lining figures. The setup
// script installs it (Debian's fonts-ebgaramond); where it is missing the views use the system
// font of the same size.
inline constexpr std::string_view kSerifFamily = "EB Garamond 12";

enum class FontWeight { regular, medium, semibold };

enum class FontDesign {
    serif,       // kSerifFamily's one face
    system,      // the system sans
    monospaced,  // the system's monospaced design
};

// What a view needs to make one of the shared fonts.
struct FontRole {
    FontDesign design = FontDesign::system;
    double pointSize = 13;
    FontWeight weight = FontWeight::regular;
    bool monospacedDigits = false;
    bool liningFigures = false;  // the serif asks for upper-case (lining) numbers

    bool operator==(const FontRole&) const = default;
};

// The serif at a size.
constexpr FontRole serif(double pointSize) {
    return FontRole{FontDesign::serif, pointSize, FontWeight::regular, false, true};
}

namespace Serif {
inline constexpr FontRole noticeHeadline = serif(104);
inline constexpr FontRole surfaceTitle = serif(44);
inline constexpr FontRole panelTitle = serif(28);
}  // namespace Serif

namespace Sans {
constexpr FontRole sans(double size, FontWeight weight = FontWeight::regular,
                        bool monospacedDigits = false) {
    return FontRole{FontDesign::system, size, weight, monospacedDigits, false};
}
inline constexpr FontRole reason = sans(20);
inline constexpr FontRole body = sans(15);
inline constexpr FontRole callout = sans(14);
inline constexpr FontRole footnote = sans(13);
inline constexpr FontRole secondary = sans(15);
inline constexpr FontRole secondaryNotice = sans(17);
inline constexpr FontRole primary = sans(15, FontWeight::semibold);
inline constexpr FontRole primaryNotice = sans(17, FontWeight::semibold);
inline constexpr FontRole sectionHeader = sans(13, FontWeight::semibold);
inline constexpr FontRole keycap = sans(12, FontWeight::medium);
inline constexpr FontRole chip = sans(13, FontWeight::medium, true);
inline constexpr FontRole chipCollapsed = sans(13, FontWeight::semibold, true);
inline constexpr FontRole key =
    FontRole{FontDesign::monospaced, 16, FontWeight::regular, false, false};
}  // namespace Sans

}  // namespace lumivex::Theme
