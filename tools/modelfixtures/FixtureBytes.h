#pragma once

// Byte-level builders for model file fixtures: little-endian fields, raw DEFLATE, flat array files,
// NumPy arrays, ZIP archives and SHA-256. Header-only so tests can build fixtures in memory;
// everything is deterministic.

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex::modelfixtures {

inline void putLE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline std::string le16(std::uint16_t v) {
    std::string s;
    putLE(s, v, 2);
    return s;
}
inline std::string le32(std::uint32_t v) {
    std::string s;
    putLE(s, v, 4);
    return s;
}
inline std::string le64(std::uint64_t v) {
    std::string s;
    putLE(s, v, 8);
    return s;
}
// Overwrites `bytes` little-endian bytes of `s` at `at`.
inline void patchLE(std::string& s, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A raw DEFLATE stream (no zlib or gzip wrapper).
inline std::string deflateRaw(std::string_view bytes, int level = Z_BEST_COMPRESSION) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

// A flat array file of `count` zero bytes, deflated piece by piece so the payload is never held
// whole (the element count limit makes for a quarter-gigabyte payload).
inline std::string flatOfZeros(std::uint32_t count) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out = le32(count);
    const std::string zeros(1 << 20, '\0');
    std::string piece(1 << 16, '\0');
    std::uint64_t left = count;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0 && left > 0) {
            const auto n = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = n;
            left -= n;
        }
        z.next_out = reinterpret_cast<Bytef*>(piece.data());
        z.avail_out = static_cast<uInt>(piece.size());
        rc = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate");
        out.append(piece.data(), piece.size() - z.avail_out);
    }
    deflateEnd(&z);
    return out;
}

// The little-endian bytes of a list of 1- or 4-byte values.
template <class T>
std::string elementBytes(const std::vector<T>& values) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    std::string out;
    out.reserve(values.size() * sizeof(T));
    for (const T v : values) {
        if constexpr (sizeof(T) == 1) {
            out.push_back(static_cast<char>(v));
        } else {
            putLE(out, std::bit_cast<std::uint32_t>(v), 4);
        }
    }
    return out;
}

// A flat array file: the count as stated (any value, for broken variants), then `payload` deflated.
inline std::string flatFile(std::uint32_t count, std::string_view payload) {
    return le32(count) + deflateRaw(payload);
}
template <class T>
std::string flatArray(const std::vector<T>& values) {
    return flatFile(static_cast<std::uint32_t>(values.size()), elementBytes(values));
}

struct NpyOptions {
    int major = 1;
    std::string dtype = "<f4";
    // Header length to state instead of the real one (for broken variants).
    std::optional<std::uint32_t> statedHeaderLength;
};

inline std::string shapeText(const std::vector<std::int64_t>& shape) {
    std::string s = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(shape[i]);
    }
    if (shape.size() == 1) s += ",";
    return s + ")";
}

// A ".npy" in NumPy's own layout: the header dictionary padded with spaces and a line feed so the
// values start on a 64-byte boundary.
inline std::string npy(const std::vector<std::int64_t>& shape, const std::vector<float>& values,
                       const NpyOptions& options = {}) {
    std::string header = "{'descr': '" + options.dtype +
                         "', 'fortran_order': False, 'shape': " + shapeText(shape) + ", }";
    const std::size_t prefix = options.major == 1 ? 10 : 12;
    while ((prefix + header.size() + 1) % 64 != 0) header.push_back(' ');
    header.push_back('\n');
    std::string out = "\x93NUMPY";
    out.push_back(static_cast<char>(options.major));
    out.push_back(0);
    const auto stated =
        options.statedHeaderLength.value_or(static_cast<std::uint32_t>(header.size()));
    if (options.major == 1) {
        out += le16(static_cast<std::uint16_t>(stated));
    } else {
        out += le32(stated);
    }
    out += header;
    out += elementBytes(values);
    return out;
}

struct ZipEntry {
    std::string name;
    std::string data;          // the entry's content before compression
    std::uint16_t method = 0;  // 0 stored, 8 deflated; any other value stores `data` as it is
    std::string extra;         // the extra field, in both headers
    // Sizes to state instead of the real ones (for broken variants).
    std::optional<std::uint32_t> statedCompressedSize;
    std::optional<std::uint32_t> statedUncompressedSize;
};

// A ZIP archive: local headers with data, the central directory and the end record.
inline std::string zipArchive(const std::vector<ZipEntry>& entries, std::string_view comment = {}) {
    std::string out;
    std::string central;
    for (const auto& e : entries) {
        const std::string stored = e.method == 8 ? deflateRaw(e.data) : e.data;
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const std::uint32_t compressed =
            e.statedCompressedSize.value_or(static_cast<std::uint32_t>(stored.size()));
        const std::uint32_t uncompressed =
            e.statedUncompressedSize.value_or(static_cast<std::uint32_t>(e.data.size()));
        const auto localOffset = static_cast<std::uint32_t>(out.size());

        out += le32(0x04034B50);
        out += le16(20) + le16(0) + le16(e.method) + le16(0) + le16(0x21);
        out += le32(crc) + le32(compressed) + le32(uncompressed);
        out += le16(static_cast<std::uint16_t>(e.name.size())) +
               le16(static_cast<std::uint16_t>(e.extra.size()));
        out += e.name + e.extra + stored;

        central += le32(0x02014B50);
        central += le16(20) + le16(20) + le16(0) + le16(e.method) + le16(0) + le16(0x21);
        central += le32(crc) + le32(compressed) + le32(uncompressed);
        central += le16(static_cast<std::uint16_t>(e.name.size())) +
                   le16(static_cast<std::uint16_t>(e.extra.size())) + le16(0);
        central += le16(0) + le16(0) + le32(0) + le32(localOffset);
        central += e.name + e.extra;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    out += le32(0x06054B50) + le16(0) + le16(0);
    out += le16(static_cast<std::uint16_t>(entries.size())) +
           le16(static_cast<std::uint16_t>(entries.size()));
    out += le32(static_cast<std::uint32_t>(central.size())) + le32(centralOffset);
    out += le16(static_cast<std::uint16_t>(comment.size()));
    out += comment;
    return out;
}

inline std::string sha256Hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(digits[md[i] >> 4]);
        out.push_back(digits[md[i] & 0xF]);
    }
    return out;
}

// A deterministic stream of floats in [-1, 1) (a 32-bit linear congruential generator).
class FloatSequence {
  public:
    explicit FloatSequence(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    std::vector<float> take(std::size_t n) {
        std::vector<float> out(n);
        for (auto& v : out) v = next();
        return out;
    }

  private:
    std::uint32_t state_;
};

}  // namespace lumivex::modelfixtures
