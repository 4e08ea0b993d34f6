#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Text eight bytes at a time: the checks that let a run of plain ASCII be passed a word at once
// where most text read is ASCII. A word is the next eight bytes, in any byte order.
namespace lumivex::text::words {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes at `p`, which must all be readable.
inline std::uint64_t load(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether every byte of `word` is ASCII.
constexpr bool allAscii(std::uint64_t word) {
    return (word & kHighBits) == 0;
}

// For a word of ASCII bytes: whether one of them is below `n` (at most 0x80).
constexpr bool hasByteBelow(std::uint64_t word, unsigned char n) {
    return ((word - kOnes * n) & ~word & kHighBits) != 0;
}

// For a word of ASCII bytes: whether one of them is `byte`.
constexpr bool hasByte(std::uint64_t word, unsigned char byte) {
    return hasByteBelow(word ^ (kOnes * byte), 1);
}

// Whether every byte of `s` is ASCII, read eight bytes at a time.
inline bool isAscii(std::string_view s) {
    std::size_t i = 0;
    for (; s.size() - i >= 8; i += 8) {
        if (!allAscii(load(s.data() + i))) return false;
    }
    for (; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace lumivex::text::words
