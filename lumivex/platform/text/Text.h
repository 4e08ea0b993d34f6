#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Unicode text services the platform's string type gives for free elsewhere: trimming, character
// classes, user-perceived characters (grapheme clusters) and case mapping. All UTF-8 in, UTF-8 out;
// ill-formed input never crashes, it is read with U+FFFD in place of each bad sequence.
namespace lumivex::text {

// Decodes UTF-8 into scalars; ill-formed sequences become U+FFFD.
std::u32string decode(std::string_view utf8);
std::string encode(std::u32string_view scalars);
void appendUtf8(std::string& out, char32_t scalar);
bool isValidUtf8(std::string_view bytes);
// The same text with every ill-formed sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);
// The same in the string itself: well-formed text is left as it is, without a copy.
void sanitizeUtf8InPlace(std::string& bytes);

// White space and newlines: Unicode space separators, tab, LF, VT, FF, CR, NEL, U+2028, U+2029.
bool isWhitespaceOrNewline(char32_t c);
// Letters, marks and numbers of any script.
bool isAlphanumeric(char32_t c);
// Numbers of any script (decimal digits, letter numbers, other numbers).
bool isNumeric(char32_t c);

std::string trim(std::string_view s);
// The same cut without copying or decoding the middle: only the two ends are looked at, so a
// long outside text costs nothing beyond its ends. Ill-formed ends are left in place.
std::string_view trimmedView(std::string_view s);

// Decodes the scalar that starts at byte `i`; returns its length in bytes, or 0 for an ill-formed
// or truncated sequence (then `out` is untouched).
std::size_t scalarAt(std::string_view s, std::size_t i, char32_t& out);

// User-perceived characters.
std::size_t graphemeCount(std::string_view s);
// Byte offsets at which each user-perceived character starts, plus the end offset.
std::vector<std::size_t> graphemeBoundaries(std::string_view s);
// The first `count` user-perceived characters.
std::string graphemePrefix(std::string_view s, std::size_t count);

std::string asciiLowercase(std::string_view s);
// Full Unicode lower-casing, independent of the locale.
std::string lowercase(std::string_view s);
// Locale-independent case folding, for case-insensitive comparison.
std::string foldCase(std::string_view s);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
std::vector<std::string> split(std::string_view s, char separator, bool keepEmpty = false);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Replaces CR and LF with "\r" and "\n" escapes, so an outside value cannot forge a log line.
std::string escapeLineBreaks(std::string_view s);
// Escapes everything that could make one log line read as two, as something else or change a
// terminal: "\\" for a backslash, "\n", "\r", "\t", "\xNN" for the other C0 controls (NUL,
// VT, FF, ESC ...), DEL and every byte of ill-formed UTF-8, "\uNNNN" for the C1 controls (NEL
// among them) and the line and paragraph separators. Everything else is copied as it is.
std::string escapeForLog(std::string_view s);
// The exact bytes `escapeForLog` was given; none for text it cannot have written.
std::optional<std::string> unescapeLog(std::string_view s);

}  // namespace lumivex::text
