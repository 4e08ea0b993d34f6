#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/text/Uuid.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

using Json = nlohmann::json;

// The two JSON forms the stores use.
//
// The default form (the model's stores in user defaults): dates as seconds since
// 2001-01-01T00:00:00Z, UUIDs as upper-case hyphenated text, absent optional fields left out.
//
// The event form (the event history, in the log and in user defaults): compact, keys sorted,
// dates as ISO 8601 in UTC with whole seconds (the fraction cut off, not rounded).
//
// Both writers are compact, escape "/" as "\/", write whole doubles without a fraction, and
// replace ill-formed UTF-8 with U+FFFD instead of failing. Readers accept "/" and "\/" alike.
namespace json {

// The deepest nesting of arrays and objects `parse` accepts. Everything this system writes stays
// within a handful of levels; the limit keeps a hostile file from exhausting the stack of the
// recursive code that walks a value (copies, the writers, the settings decoder).
inline constexpr std::size_t kMaxDepth = 100;

// Parses without throwing; none for anything that is not one whole JSON value, and for a value
// nested deeper than kMaxDepth.
std::optional<Json> parse(std::string_view text);

// Whether no array or object in `text` is nested deeper than `maxDepth` (strings skipped). Only
// the brackets are looked at: the text need not be valid JSON.
bool nestingWithin(std::string_view text, std::size_t maxDepth = kMaxDepth);

// Compact text with keys in sorted order.
std::string dump(const Json& value);

// Default form values.
Json date(Date d);
std::optional<Date> date(const Json& value);
Json uuid(const Uuid& u);
std::optional<Uuid> uuid(const Json& value);

// Event form dates.
std::string iso8601(Date d);
std::optional<Date> parseIso8601(std::string_view text);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// Typed reads from an object: none when the key is absent or holds another type.
std::optional<std::string> string(const Json& object, std::string_view key);
std::optional<bool> boolean(const Json& object, std::string_view key);
// Integers only (a JSON number without a fraction that fits in 64 bits).
std::optional<std::int64_t> integer(const Json& object, std::string_view key);
// Any number (integer or not), never a bool.
std::optional<double> number(const Json& object, std::string_view key);

}  // namespace json
}  // namespace lumivex
