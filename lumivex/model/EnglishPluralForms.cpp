#include "lumivex/model/EnglishPluralForms.h"

#include <utility>

namespace lumivex {

namespace {

// Key (the English "other" form) → its "one" form.
constexpr std::pair<const char*, const char*> kSingulars[] = {
    {"%lld categories", "%lld category"},
    {"%lld sites", "%lld site"},
    {"%lld apps", "%lld app"},
    {"%lld days", "%lld day"},
    {"Always on \xC2\xB7 %lld exact rules", "Always on \xC2\xB7 %lld exact rule"},
    {"Covering %lld selected targets.", "Covering %lld selected target."},
    {"Continue for %lld minutes", "Continue for %lld minute"},
    {"%lld unreadable beta history entries were removed.",
     "%lld unreadable beta history entry was removed."},
    {"%lld notices \xE2\x80\x94 same as the %lld days before.",
     "%lld notice \xE2\x80\x94 same as the %lld days before."},
    {"%lld notices \xE2\x80\x94 %lld more than the %lld days before.",
     "%lld notice \xE2\x80\x94 %lld more than the %lld days before."},
    {"%lld notices \xE2\x80\x94 %lld fewer than the %lld days before.",
     "%lld notice \xE2\x80\x94 %lld fewer than the %lld days before."},
};

}  // namespace

void addEnglishPluralForms(CatalogLocalizer& catalog) {
    for (const auto& [other, one] : kSingulars) {
        catalog.addPlural(other, {{"one", one}, {"other", other}});
    }
}

namespace {

std::string counted(const Localizer& localizer, std::string_view key, std::string_view one,
                    std::string_view comment, std::int64_t count, std::vector<FormatArg> args) {
    std::string pattern = localizer.pluralText(key, comment, count);
    if (count == 1 && pattern == key && !one.empty()) pattern = one;
    if (args.empty()) args.emplace_back(count);
    return Localizer::substitute(pattern, args);
}

}  // namespace

std::string countedText(const Localizer& localizer, const PluralText& text, std::int64_t count,
                        std::vector<FormatArg> args) {
    return counted(localizer, text.other, text.one, text.comment, count, std::move(args));
}

std::string countedText(const Localizer& localizer, std::string_view key, std::string_view comment,
                        std::int64_t count, std::vector<FormatArg> args) {
    std::string_view one;
    for (const auto& [other, singular] : kSingulars) {
        if (key == other) {
            one = singular;
            break;
        }
    }
    return counted(localizer, key, one, comment, count, std::move(args));
}

}  // namespace lumivex
