#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "lumivex/platform/text/CategoryNames.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// What a Focus mode does about one category. Stored as "never" (never allowed: interrupt) and
// "always" (always allowed: off).
enum class CategoryPolicy {
    interrupt,
    off,
};

inline constexpr std::array<CategoryPolicy, 2> kAllCategoryPolicies = {CategoryPolicy::interrupt,
                                                                       CategoryPolicy::off};

std::string_view toRaw(CategoryPolicy policy);
template <>
std::optional<CategoryPolicy> fromRaw<CategoryPolicy>(std::string_view raw);

}  // namespace lumivex
