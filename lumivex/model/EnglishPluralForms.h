#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// The English singular forms of the texts that vary with a count and that several views or
// layers share ("1 category", "Continue for 1 minute"). The English originals are the other
// forms; the app adds these to its English string table, so no view says "1 categories".
void addEnglishPluralForms(CatalogLocalizer& catalog);

// A text that varies with a count, written once beside the code that shows it: its key (the
// English "other" form), its English "one" form and its translator comment. A view's own texts
// are written so; the table above holds those that several views share.
struct PluralText {
    std::string_view other;
    std::string_view one;
    std::string_view comment;
};

// `localizer.plural(text.other, text.comment, count, args)`, with `text.one` where the
// localizer has no form of its own for one.
std::string countedText(const Localizer& localizer, const PluralText& text, std::int64_t count,
                        std::vector<FormatArg> args = {});

// `localizer.plural(key, comment, count, args)`, except that where the localizer has no form of
// its own for one (no table loaded, or none for this key) the English singular above is used:
// "Continue for 1 minute" with or without the English table.
std::string countedText(const Localizer& localizer, std::string_view key, std::string_view comment,
                        std::int64_t count, std::vector<FormatArg> args = {});

}  // namespace lumivex
