#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// The English singular forms of the app's texts that vary with a count ("1 category", "Continue
// for 1 minute"). The English originals are the other forms; the app adds these to its English
// string table, so no view says "1 categories".
void addEnglishPluralForms(CatalogLocalizer& catalog);

// `localizer.plural(key, comment, count, args)`, except that where the localizer has no form of
// its own for one (no table loaded, or none for this key) the English singular above is used:
// "Continue for 1 minute" with or without the English table.
std::string countedText(const Localizer& localizer, std::string_view key, std::string_view comment,
                        std::int64_t count, std::vector<FormatArg> args = {});

}  // namespace lumivex
