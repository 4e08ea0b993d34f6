#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// BLAKE2s (RFC 7693), unkeyed: no salt, no personalisation, fan-out 1, depth 1.
namespace lumivex::BLAKE2s {

inline constexpr std::size_t maxDigestLength = 32;

// The digest of `bytes`, `outLength` bytes long (1 ... 32); an empty result for any other length.
// The length is part of the parameter block, so a shorter digest is not a prefix of a longer one.
std::vector<std::uint8_t> digest(std::string_view bytes, std::size_t outLength);

}  // namespace lumivex::BLAKE2s
