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
    {"Continue for %lld minutes \u2014 then back to what?",
     "Continue for %lld minute \u2014 then back to what?"},
    {"Continue intentionally with %@. Continue for %lld minutes \u2014 then back to what?",
     "Continue intentionally with %@. Continue for %lld minute \u2014 then back to what?"},
    {"You were here %lld minutes ago.", "You were here %lld minute ago."},
    {"%@ is held for %lld more minutes.", "%@ is held for %lld more minute."},
    {"Leave closes this tab and holds %@ for %lld minutes.",
     "Leave closes this tab and holds %@ for %lld minute."},
    {"This is the window's last tab, so Leave hides %@'s window and holds %@ for %lld minutes.",
     "This is the window's last tab, so Leave hides %@'s window and holds %@ for %lld minute."},
    {"Leave can't count this window's tabs, so it hides %@'s window and holds %@ for %lld "
     "minutes.",
     "Leave can't count this window's tabs, so it hides %@'s window and holds %@ for %lld "
     "minute."},
    {"This tab shows another page now, so Leave leaves it open and holds %@ for %lld minutes.",
     "This tab shows another page now, so Leave leaves it open and holds %@ for %lld minute."},
    {"Leave hides this app and holds %@ for %lld minutes.",
     "Leave hides this app and holds %@ for %lld minute."},
    {"Leave hides %@'s window and holds %@ for %lld minutes.",
     "Leave hides %@'s window and holds %@ for %lld minute."},
    {"Once Lumivex is watching, Leave hides the browser's window and holds the site for %lld "
     "minutes. Browsers here can't be told to close a tab.",
     "Once Lumivex is watching, Leave hides the browser's window and holds the site for %lld "
     "minute. Browsers here can't be told to close a tab."},
    {"Once Lumivex is watching, Leave closes the tab and holds the site for %lld minutes.",
     "Once Lumivex is watching, Leave closes the tab and holds the site for %lld minute."},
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

std::string countedText(const Localizer& localizer, std::string_view key, std::string_view comment,
                        std::int64_t count, std::vector<FormatArg> args) {
    std::string pattern = localizer.pluralText(key, comment, count);
    if (count == 1 && pattern == key) {
        for (const auto& [other, one] : kSingulars) {
            if (key == other) {
                pattern = one;
                break;
            }
        }
    }
    if (args.empty()) args.emplace_back(count);
    return Localizer::substitute(pattern, args);
}

}  // namespace lumivex
