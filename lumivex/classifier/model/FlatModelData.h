#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"

// Stateless readers of the numeric model files: flat arrays (a 4-byte element count followed by a
// raw DEFLATE stream), ZIP archives and NumPy arrays of little-endian 32-bit floats. Every reader
// checks every length against its input, never reads past it, keeps no state, writes no log line,
// and reports any failure the same way: an empty result. The callers decide what a missing model
// means. Safe to call from any thread.
namespace lumivex::FlatModelData {

// The most elements a flat array file may declare.
inline constexpr std::uint32_t maxFlatCount = 0x0FFF'FFFF;
// The largest inflated size, in bytes, any reader accepts.
inline constexpr std::size_t maxInflatedBytes = 0x3FFF'FFFF;

// One flat array: `count` always equals `values.size()`.
template <class T>
struct Array1D {
    std::size_t count = 0;
    std::vector<T> values;
};

// Reads the flat array file at `path` (with ordinary reads) as elements of type T, which is one of
// std::uint8_t (".u8"), std::int32_t (".i32") and float (".f32"). The count must lie in
// 1 ... maxFlatCount and the stream must inflate to at least count × sizeof(T) bytes; a longer
// stream yields its first count elements.
template <class T>
std::optional<Array1D<T>> loadFlat(const FileSystem& fs, const std::string& path);

extern template std::optional<Array1D<std::uint8_t>> loadFlat(const FileSystem&,
                                                              const std::string&);
extern template std::optional<Array1D<std::int32_t>> loadFlat(const FileSystem&,
                                                              const std::string&);
extern template std::optional<Array1D<float>> loadFlat(const FileSystem&, const std::string&);

// Inflates a raw DEFLATE stream (no zlib or gzip wrapper) into exactly `uncompressedBytes` bytes
// (1 ... maxInflatedBytes). A stream that ends short of that, or is damaged before that, gives
// nothing; one that would run longer yields its first `uncompressedBytes` bytes.
std::optional<std::string> inflateRaw(std::string_view compressed, std::size_t uncompressedBytes);

// The entries of a ZIP archive by stored name (directory part included). Stored (0) and DEFLATE (8)
// entries are read; any other method refuses the whole archive. A DEFLATE entry that fails to
// inflate is left out (and drops an earlier entry of the same name); a later entry of a name
// replaces an earlier one. ZIP64 and multi-disk archives are not read.
std::optional<std::map<std::string, std::string>> readZIPEntries(std::string_view archive);

// A NumPy array of little-endian 32-bit floats.
struct NpyFloat32 {
    std::vector<float> values;        // every whole 4-byte group after the header, in stored order
    std::vector<std::int64_t> shape;  // as the header states it; not compared with the values
};

// Reads a ".npy" of version 1 or 2 whose header declares '<f4'.
std::optional<NpyFloat32> readNPYFloat32(std::string_view npy);

}  // namespace lumivex::FlatModelData
