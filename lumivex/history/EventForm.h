#pragma once

#include <string>
#include <string_view>

#include "lumivex/platform/Date.h"
#include "lumivex/platform/Uuid.h"

namespace lumivex::eventform {

// Appends exactly what json::dump writes for these values, without building a JSON tree.
void appendIso8601(std::string& out, Date d);                // "2027-01-15T08:15:00Z", unquoted
void appendUuid(std::string& out, const Uuid& id);           // upper case, unquoted
void appendString(std::string& out, std::string_view text);  // quoted and escaped

}  // namespace lumivex::eventform
