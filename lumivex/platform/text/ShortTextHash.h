#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumivex {

// A quick hash for short texts (domains, cache keys) kept in tables of their own: eight bytes at
// a time, the last eight read where they end (overlapping the ones before), a text shorter than
// eight bytes as one word. Not for anything stored or sent: it may change between versions.
inline std::uint64_t shortTextHash(std::string_view s) {
    std::uint64_t hash = s.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    const auto wordAt = [&s](std::size_t i) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + i, sizeof word);
        return word;
    };
    if (s.size() >= 8) {
        for (std::size_t i = 0; i + 8 < s.size(); i += 8) mix(wordAt(i));
        mix(wordAt(s.size() - 8));
    } else {
        std::uint64_t word = 0;
        for (const char c : s) word = word << 8 | static_cast<unsigned char>(c);
        mix(word);
    }
    return hash;
}

}  // namespace lumivex
