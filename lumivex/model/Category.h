#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// The content categories, identified everywhere by their exact English strings, in the order
// lists of categories follow.
inline constexpr std::array<std::string_view, 8> kCategoryVocabulary = {
    "Social Media", "Movies & TV", "Games & Gaming", "News & Media",
    "Shopping",     "Sports",      "Adult",          "Gambling",
};

// The labels that stand where a category would for a match by an exact rule. Never categories.
inline constexpr std::string_view kBlockedSiteLabel = "Blocked site";
inline constexpr std::string_view kBlockedAppLabel = "Blocked app";

inline bool isVocabularyCategory(std::string_view category) {
    return std::find(kCategoryVocabulary.begin(), kCategoryVocabulary.end(), category) !=
           kCategoryVocabulary.end();
}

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
