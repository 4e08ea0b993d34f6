#pragma once

#include "lumivex/platform/Localizer.h"

namespace lumivex {

// The English singular forms of the model's texts that vary with a count ("1 category"). The
// English originals are the other forms; the app adds these to its English string table.
void addEnglishPluralForms(CatalogLocalizer& catalog);

}  // namespace lumivex
