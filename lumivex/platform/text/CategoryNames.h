#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace lumivex {

// The content categories, identified everywhere by their exact English names: in rules and
// settings, in the detector's tables, in the event log's scopes and as the classifier's classes.
// Every list of categories in the product is made from these names.
namespace category {
inline constexpr std::string_view socialMedia = "Social Media";
inline constexpr std::string_view moviesTV = "Movies & TV";
inline constexpr std::string_view gamesGaming = "Games & Gaming";
inline constexpr std::string_view newsMedia = "News & Media";
inline constexpr std::string_view shopping = "Shopping";
inline constexpr std::string_view sports = "Sports";
inline constexpr std::string_view adult = "Adult";
inline constexpr std::string_view gambling = "Gambling";

// The classifier's class for everything that is none of the categories. Never a category.
inline constexpr std::string_view other = "Other";
}  // namespace category

// The categories, in the order lists of categories follow.
inline constexpr std::array<std::string_view, 8> kCategoryVocabulary = {
    category::socialMedia, category::moviesTV, category::gamesGaming, category::newsMedia,
    category::shopping,    category::sports,   category::adult,       category::gambling,
};

inline bool isVocabularyCategory(std::string_view name) {
    return std::find(kCategoryVocabulary.begin(), kCategoryVocabulary.end(), name) !=
           kCategoryVocabulary.end();
}

// The labels that stand where a category would for a match by an exact rule. Never categories.
inline constexpr std::string_view kBlockedSiteLabel = "Blocked site";
inline constexpr std::string_view kBlockedAppLabel = "Blocked app";

}  // namespace lumivex
