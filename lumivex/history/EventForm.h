#pragma once

#include <string>
#include <string_view>

#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex::eventform {

// Appends exactly what json::dump writes for these values, without building a JSON tree.
void appendIso8601(std::string& out, Date d);                // "2027-01-15T08:15:00Z", unquoted
void appendUuid(std::string& out, const Uuid& id);           // upper case, unquoted
void appendString(std::string& out, std::string_view text);  // quoted and escaped

// Read back the forms above directly into `out`, for the log's quick reader. False (and `out`
// untouched) for any other text, which the caller hands to the general readers
// (json::parseIso8601, Uuid::parse); whatever these accept, they read exactly as those do.
bool readIso8601(std::string_view text, Date& out);  // exactly "2027-01-15T08:15:00Z"
bool readUuid(std::string_view text, Uuid& out);     // hyphenated, either letter case

}  // namespace lumivex::eventform
