#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The ten title and host features that follow the embedding in the coarse ensemble's input.
// Pure functions; safe on any thread.
namespace lumivex::CoarseTail {

inline constexpr std::size_t featureCount = 10;
using Features = std::array<float, featureCount>;

// In order: title length (grapheme clusters, capped at 500, over 500), emoji, notification
// prefix, bracket tag, plain spaces (capped at 80, over 80), language bucket, host bucket (not
// scaled), then three zeros.
Features features(std::string_view title, std::string_view host);

// Any scalar in U+1F300...U+1FAFF, U+2600...U+27BF or U+2300...U+23FF.
bool containsEmoji(std::string_view text);
// "(" then one or more ASCII digits, ")" and a white-space character, e.g. "(3) Inbox".
bool hasNotificationPrefix(std::string_view text);
// An opening bracket closed within 30 scalars by a closing one, with at least one scalar between.
bool hasBracketTag(std::string_view text);
// 4 Hangul syllables, 3 kana, 2 CJK ideographs, 1 ASCII letters, else 0 (and 0 for empty text).
int languageBucket(std::string_view text);
// BLAKE2s-256 of the host's UTF-8 bytes, the first four digest bytes little-endian, modulo 512;
// 0 for an empty host.
int domainHashBucket(std::string_view host);

// The brackets a tag may open and close with; shapes pair freely.
inline constexpr std::array<char32_t, 4> bracketOpen{U'\u005B', U'\u3010', U'\uFF3B', U'\u3014'};
inline constexpr std::array<char32_t, 4> bracketClose{U'\u005D', U'\u3011', U'\uFF3D', U'\u3015'};

}  // namespace lumivex::CoarseTail
