#include <array>
#include <string>
#include <utility>

#include "lumivex/model/FocusWording.h"
#include "lumivex/model/Intent.h"

// Phrases many views share: category labels, short names, lists, paragraphs and counts.

namespace lumivex {

namespace {

struct ShortName {
    std::string_view category;
    std::string_view name;
    std::string_view comment;
};

constexpr std::array<ShortName, 8> kShortNames = {{
    {"Social Media", "social",
     "Short category name for Social Media, used mid-sentence (\"Interrupts social and "
     "adult\")."},
    {"Movies & TV", "video", "Short category name for Movies & TV, used mid-sentence."},
    {"Games & Gaming", "games", "Short category name for Games & Gaming, used mid-sentence."},
    {"News & Media", "news", "Short category name for News & Media, used mid-sentence."},
    {"Shopping", "shopping", "Short category name for Shopping, used mid-sentence."},
    {"Sports", "sports", "Short category name for Sports, used mid-sentence."},
    {"Adult", "adult", "Short category name for Adult, used mid-sentence."},
    {"Gambling", "gambling", "Short category name for Gambling, used mid-sentence."},
}};

}  // namespace

std::string Intent::displayName(std::string_view label, const Localizer& localizer) {
    if (isVocabularyCategory(label)) return localizer.text(label, "Category name.");
    if (label == "Other") {
        return localizer.text("Other", "Category name: the classifier's everything-else label.");
    }
    if (label == "Unknown category") {
        return localizer.text("Unknown category",
                              "Category name for a record whose category is no longer known.");
    }
    if (label == kBlockedSiteLabel) {
        return localizer.text("Flagged site",
                              "Target name for a site the person listed by hand; the site itself "
                              "is never shown.");
    }
    if (label == kBlockedAppLabel) {
        return localizer.text("Flagged app",
                              "Target name for an app the person listed by hand; the app itself "
                              "is never shown.");
    }
    return std::string(label);
}

std::optional<std::string> Intent::shortName(std::string_view category,
                                             const Localizer& localizer) {
    for (const auto& entry : kShortNames) {
        if (entry.category == category) return localizer.text(entry.name, entry.comment);
    }
    return std::nullopt;
}

std::string Intent::andList(const std::vector<std::string>& items, const Localizer& localizer) {
    return localizer.andList(items);
}

std::string Intent::sentences(const std::vector<std::string>& list, const Localizer& localizer) {
    if (list.empty()) return {};
    const std::string pattern = localizer.text(
        "%@ %@",
        "Two whole sentences run together in one paragraph. Keep the space only if the language "
        "puts one after a full stop; Chinese and Japanese put none after \xE3\x80\x82.");
    std::string paragraph = list.front();
    for (std::size_t i = 1; i < list.size(); ++i) {
        paragraph = Localizer::substitute(pattern, {std::move(paragraph), list[i]});
    }
    return paragraph;
}

std::string Intent::countWord(std::int64_t number, const Localizer& localizer) {
    if (number >= 1 && number <= 8 && appLanguage(localizer) == "en") {
        std::string spelled = localizer.spellOut(number);
        if (!spelled.empty()) return spelled;
    }
    return std::to_string(number);
}

std::string Intent::alwaysOnLine() const {
    const auto& rules = ambientRules();
    const auto exactRules =
        static_cast<std::int64_t>(rules.domainRules().size() + rules.apps().size());
    return FocusWording::alwaysOnLine(ambientCategories(), exactRules, localizer_);
}

}  // namespace lumivex
