#pragma once

#include <cstddef>
#include <string_view>

// Bounded work on outside text (window text, titles, recognised lines), which may be very long:
// each operation touches only as much of the text as its answer needs. Characters are
// user-perceived characters (grapheme clusters); ill-formed UTF-8 counts as U+FFFD.
namespace lumivex::characters {

// The number of characters, counting no further than `limit` (so the answer is at most `limit`).
std::size_t countUpTo(std::string_view s, std::size_t limit);

// The first `count` characters (the whole text when it is shorter), cut at a character boundary.
std::string_view prefix(std::string_view s, std::size_t count);

}  // namespace lumivex::characters
