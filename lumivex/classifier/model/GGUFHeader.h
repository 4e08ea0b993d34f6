#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivex/platform/storage/FileSystem.h"

namespace lumivex {

// The facts the accurate tier checks in the embedding model's GGUF header (version 3 only).
struct GGUFHeader {
    struct Facts {
        std::int64_t tensorCount = 0;
        std::string architecture;  // "general.architecture"; empty when missing
        // Integer values under architecture + ".pooling_type" and so on; signed 8-, 16- and
        // 32-bit values are taken as unsigned (a pooling type of -1 reads as 4294967295), 32-bit
        // floats are truncated toward zero.
        std::optional<std::int64_t> poolingType;
        std::optional<std::int64_t> embeddingLength;
        std::optional<std::int64_t> dense2FeatIn;
        std::optional<std::int64_t> dense3FeatOut;
        bool hasDense2Tensors = false;  // some tensor name contains "dense_2"
        bool hasDense3Tensors = false;  // some tensor name contains "dense_3"
        bool operator==(const Facts&) const = default;
    };

    // The first read covers this much; it doubles while the header does not parse, up to
    // `maxHeaderBytes` (a header with a large vocabulary takes a few megabytes).
    static constexpr std::size_t initialPrefixBytes = std::size_t{1} << 20;
    static constexpr std::size_t maxHeaderBytes = std::size_t{64} << 20;

    // Reads the front of the file (the model is several hundred megabytes; only the header is
    // wanted) with ordinary reads, and its facts from it. None for any refusal, a header longer
    // than `maxHeaderBytes` included, and for a file cut short while it is read; nothing is
    // logged.
    static std::optional<Facts> readFacts(const FileSystem& fs, const std::string& path);
    // The same on bytes in memory. Every length and count is checked against the end of the data
    // before it is used, so hostile counts never allocate or read beyond the input.
    static std::optional<Facts> parse(std::string_view bytes);
};

}  // namespace lumivex
