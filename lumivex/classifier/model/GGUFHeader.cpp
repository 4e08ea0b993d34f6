#include "lumivex/classifier/model/GGUFHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>

#include "lumivex/classifier/model/LittleEndian.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr std::uint32_t supportedVersion = 3;
constexpr std::uint64_t headerSize = 24;
constexpr std::uint64_t int64Max =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

enum ValueType : std::uint32_t {
    u8Type = 0,
    i8Type = 1,
    u16Type = 2,
    i16Type = 3,
    u32Type = 4,
    i32Type = 5,
    f32Type = 6,
    boolType = 7,
    stringType = 8,
    arrayType = 9,
    u64Type = 10,
    i64Type = 11,
    f64Type = 12,
};

// Width of a fixed-width element, or 0 for strings, arrays and unknown types.
std::uint64_t fixedWidth(std::uint32_t type) {
    switch (type) {
        case u8Type:
        case i8Type:
        case boolType:
            return 1;
        case u16Type:
        case i16Type:
            return 2;
        case u32Type:
        case i32Type:
        case f32Type:
            return 4;
        case u64Type:
        case i64Type:
        case f64Type:
            return 8;
        default:
            return 0;
    }
}

// A reading position that refuses anything past the end of the data.
class Cursor {
  public:
    explicit Cursor(std::string_view data, std::uint64_t at) : data_(data), at_(at) {}

    template <class T>
    std::optional<T> fixed() {
        const auto v = littleEndian::read<T>(data_, at_);
        if (v) at_ += sizeof(T);
        return v;
    }
    // A u64 count or length that must fit a signed 64-bit integer.
    std::optional<std::uint64_t> count() {
        const auto v = fixed<std::uint64_t>();
        if (!v || *v > int64Max) return std::nullopt;
        return v;
    }
    std::optional<std::string_view> string() {
        const auto length = count();
        if (!length || !littleEndian::fits(data_.size(), at_, *length)) return std::nullopt;
        const std::string_view s = data_.substr(at_, *length);
        if (!text::isValidUtf8(s)) return std::nullopt;
        at_ += *length;
        return s;
    }
    bool skip(std::uint64_t bytes) {
        if (!littleEndian::fits(data_.size(), at_, bytes)) return false;
        at_ += bytes;
        return true;
    }

  private:
    std::string_view data_;
    std::uint64_t at_;
};

struct Tables {
    std::map<std::string, std::int64_t, std::less<>> integers;
    std::map<std::string, std::string, std::less<>> texts;
};

// Skips an array value: its element type, count and elements.
bool skipArray(Cursor& c) {
    const auto type = c.fixed<std::uint32_t>();
    const auto count = c.count();
    if (!type || !count) return false;
    if (*type == stringType) {
        // Each element takes at least its 8-byte length, so a hostile count runs out of data
        // long before it runs out of loop.
        for (std::uint64_t i = 0; i < *count; ++i) {
            if (!c.string()) return false;
        }
        return true;
    }
    const std::uint64_t width = fixedWidth(*type);
    if (width == 0) return false;  // arrays of arrays, unknown types
    if (*count > int64Max / width) return false;
    return c.skip(*count * width);
}

bool readValue(Cursor& c, std::uint32_t type, std::string key, Tables& tables) {
    const auto store = [&](std::int64_t v) {
        tables.integers.insert_or_assign(std::move(key), v);
        return true;
    };
    switch (type) {
        case u8Type:
        case i8Type:
        case boolType: {
            const auto v = c.fixed<std::uint8_t>();
            return v && store(*v);
        }
        case u16Type:
        case i16Type: {
            const auto v = c.fixed<std::uint16_t>();
            return v && store(*v);
        }
        case u32Type:
        case i32Type: {
            const auto v = c.fixed<std::uint32_t>();
            return v && store(*v);
        }
        case f32Type: {
            const auto bits = c.fixed<std::uint32_t>();
            if (!bits) return false;
            const double v = std::bit_cast<float>(*bits);
            // Only finite values inside the signed 64-bit range become integers.
            if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
            return store(static_cast<std::int64_t>(v));
        }
        case stringType: {
            const auto s = c.string();
            if (!s) return false;
            tables.texts.insert_or_assign(std::move(key), std::string(*s));
            return true;
        }
        case arrayType:
            return skipArray(c);
        case u64Type: {
            const auto v = c.fixed<std::uint64_t>();
            if (!v || *v > int64Max) return false;
            return store(static_cast<std::int64_t>(*v));
        }
        case i64Type: {
            const auto v = c.fixed<std::uint64_t>();
            return v && store(static_cast<std::int64_t>(*v));
        }
        case f64Type:
            return c.skip(8);
        default:
            return false;
    }
}

std::optional<std::int64_t> lookup(const Tables& t, const std::string& key) {
    const auto it = t.integers.find(key);
    if (it == t.integers.end()) return std::nullopt;
    return it->second;
}

}  // namespace

std::optional<GGUFHeader::Facts> GGUFHeader::readFacts(const FileSystem& fs,
                                                       const std::string& path) {
    // Ordinary reads of a growing prefix: the header sits at the front of a file of several
    // hundred megabytes, and a file cut short while it is read only makes the read come up short.
    auto reader = fs.openRead(path);
    if (!reader) return std::nullopt;
    std::string prefix;
    std::size_t wanted = initialPrefixBytes;
    bool atEnd = false;
    for (;;) {
        while (!atEnd && prefix.size() < wanted) {
            const std::size_t have = prefix.size();
            prefix.resize(std::min(wanted, have + (std::size_t{1} << 20)));
            const auto n =
                (*reader)->read(std::span<char>(prefix.data() + have, prefix.size() - have));
            if (!n) return std::nullopt;
            prefix.resize(have + *n);
            atEnd = *n == 0;
        }
        if (auto facts = parse(prefix)) return facts;
        if (atEnd || wanted >= maxHeaderBytes) return std::nullopt;
        wanted = std::min(wanted * 2, maxHeaderBytes);
    }
}

std::optional<GGUFHeader::Facts> GGUFHeader::parse(std::string_view bytes) {
    if (bytes.size() <= headerSize || bytes.substr(0, 4) != "GGUF") return std::nullopt;
    if (*littleEndian::u32(bytes, 4) != supportedVersion) return std::nullopt;
    const std::uint64_t tensorCount = *littleEndian::u64(bytes, 8);
    const std::uint64_t pairCount = *littleEndian::u64(bytes, 16);
    if (tensorCount > int64Max || pairCount > int64Max) return std::nullopt;

    // Every pair and every tensor info takes at least 12 bytes, so neither loop can outrun the
    // data by more than one step.
    Cursor c(bytes, headerSize);
    Tables tables;
    for (std::uint64_t i = 0; i < pairCount; ++i) {
        const auto key = c.string();
        if (!key) return std::nullopt;
        const auto type = c.fixed<std::uint32_t>();
        if (!type) return std::nullopt;
        if (!readValue(c, *type, std::string(*key), tables)) return std::nullopt;
    }

    Facts facts;
    facts.tensorCount = static_cast<std::int64_t>(tensorCount);
    for (std::uint64_t i = 0; i < tensorCount; ++i) {
        const auto name = c.string();
        if (!name) return std::nullopt;
        const auto dimensions = c.fixed<std::uint32_t>();
        if (!dimensions) return std::nullopt;
        if (!c.skip(8 * std::uint64_t{*dimensions} + 12)) return std::nullopt;
        if (name->find("dense_2") != std::string_view::npos) facts.hasDense2Tensors = true;
        if (name->find("dense_3") != std::string_view::npos) facts.hasDense3Tensors = true;
    }

    if (const auto it = tables.texts.find("general.architecture"); it != tables.texts.end()) {
        facts.architecture = it->second;
    }
    facts.poolingType = lookup(tables, facts.architecture + ".pooling_type");
    facts.embeddingLength = lookup(tables, facts.architecture + ".embedding_length");
    facts.dense2FeatIn = lookup(tables, facts.architecture + ".dense_2_feat_in");
    facts.dense3FeatOut = lookup(tables, facts.architecture + ".dense_3_feat_out");
    return facts;
}

}  // namespace lumivex
