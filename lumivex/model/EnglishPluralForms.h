#pragma once

#include "lumivex/platform/text/Localizer.h"

namespace lumivex {

// The English singular forms of the app's texts that vary with a count ("1 category", "Continue
// for 1 minute"). The English originals are the other forms; the app adds these to its English
// string table, so no view says "1 categories".
void addEnglishPluralForms(CatalogLocalizer& catalog);

}  // namespace lumivex
