#pragma once

#include <string_view>

#include "lumivex/theme/Color.h"

namespace lumivex::Theme {

// The icon a category is drawn with, by the category's display name (exact, case-sensitive):
// a symbol name such as "cart". Any other name gets kFallbackCategoryIcon.
inline constexpr std::string_view kFallbackCategoryIcon = "scope";
std::string_view categoryIcon(std::string_view displayName);

// The category's accent colour by display name; any other name gets `textTer`.
ThemeColor categoryColor(std::string_view displayName);

}  // namespace lumivex::Theme
