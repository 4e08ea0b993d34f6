#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/LittleEndian.h"

namespace lumivex::FlatModelData {

namespace {

// DEFLATE cannot expand a byte of input into more than 1032 bytes of output (a 258-byte match in
// two bits), so a stream far too short for the expected size is refused before the output buffer
// is allocated. The answer is the same either way; only the allocation is saved.
constexpr std::uint64_t maxDeflateRatio = 1032;
constexpr std::uint64_t deflateSlack = 1024;

}  // namespace

std::optional<std::string> inflateRaw(std::string_view compressed, std::size_t uncompressedBytes) {
    if (uncompressedBytes < 1 || uncompressedBytes > maxInflatedBytes) return std::nullopt;
    if (uncompressedBytes > compressed.size() * maxDeflateRatio + deflateSlack) return std::nullopt;

    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    std::string out(uncompressedBytes, '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(uncompressedBytes);  // at most 0x3FFFFFFF

    std::size_t consumed = 0;
    bool ok = false;
    for (;;) {
        if (z.avail_in == 0 && consumed < compressed.size()) {
            const std::size_t piece = std::min<std::size_t>(compressed.size() - consumed, UINT_MAX);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
            z.avail_in = static_cast<uInt>(piece);
            consumed += piece;
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0) {
            // The buffer is full: the first expected bytes are all that is wanted.
            ok = true;
            break;
        }
        if (rc == Z_STREAM_END) break;               // ended short of the expected size
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // damaged stream
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && consumed == compressed.size())
            break;  // cut off
    }
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    return out;
}

template <class T>
std::optional<Array1D<T>> loadFlat(const FileSystem& fs, const std::string& path) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    // Ordinary reads: a file cut short under a mapping would kill the process with SIGBUS.
    const auto content = fs.read(path);
    if (!content) return std::nullopt;
    const std::string_view bytes = *content;
    if (bytes.size() < 5) return std::nullopt;
    const std::uint32_t count = *littleEndian::u32(bytes, 0);
    if (count == 0 || count > maxFlatCount) return std::nullopt;

    const auto inflated = inflateRaw(bytes.substr(4), std::size_t{count} * sizeof(T));
    if (!inflated) return std::nullopt;

    Array1D<T> out;
    out.values.resize(count);
    const char* p = inflated->data();
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        std::memcpy(out.values.data(), p, std::size_t{count} * sizeof(T));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            out.values[i] = std::bit_cast<T>(littleEndian::u32At(p + 4 * i));
        }
    }
    out.count = out.values.size();
    if (out.count != count) return std::nullopt;
    return out;
}

template std::optional<Array1D<std::uint8_t>> loadFlat(const FileSystem&, const std::string&);
template std::optional<Array1D<std::int32_t>> loadFlat(const FileSystem&, const std::string&);
template std::optional<Array1D<float>> loadFlat(const FileSystem&, const std::string&);

}  // namespace lumivex::FlatModelData
