#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Bounds-checked little-endian reads from a byte string: none when the value does not fit.
namespace lumivex::littleEndian {

template <class T>
std::optional<T> read(std::string_view bytes, std::uint64_t at) {
    static_assert(sizeof(T) <= 8);
    if (at > bytes.size() || bytes.size() - at < sizeof(T)) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<T>(v);
}

inline std::optional<std::uint16_t> u16(std::string_view b, std::uint64_t at) {
    return read<std::uint16_t>(b, at);
}
inline std::optional<std::uint32_t> u32(std::string_view b, std::uint64_t at) {
    return read<std::uint32_t>(b, at);
}
inline std::optional<std::uint64_t> u64(std::string_view b, std::uint64_t at) {
    return read<std::uint64_t>(b, at);
}
// Unchecked: the caller has checked that four bytes follow `p`.
inline std::uint32_t u32At(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}
inline float f32At(const char* p) {
    return std::bit_cast<float>(u32At(p));
}

// True when `length` bytes starting at `at` lie inside `size` bytes.
inline bool fits(std::uint64_t size, std::uint64_t at, std::uint64_t length) {
    return at <= size && length <= size - at;
}

}  // namespace lumivex::littleEndian
