#include <charconv>

#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/LittleEndian.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::FlatModelData {

namespace {

constexpr std::string_view magic = "\x93NUMPY";

// A signed decimal integer filling the whole piece, with an optional "+" or "-".
std::optional<std::int64_t> parseInteger(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && (piece.front() == '-' || piece.front() == '+')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

std::optional<std::vector<std::int64_t>> parseShape(std::string_view header) {
    constexpr std::string_view key = "'shape':";
    const auto at = header.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto open = header.find('(', at + key.size());
    if (open == std::string_view::npos) return std::nullopt;
    const auto close = header.find(')', open + 1);
    if (close == std::string_view::npos) return std::nullopt;

    std::vector<std::int64_t> shape;
    for (const auto& piece : text::split(header.substr(open + 1, close - open - 1), ',')) {
        const std::string trimmed = text::trim(piece);
        if (trimmed.empty()) continue;
        if (const auto n = parseInteger(trimmed)) shape.push_back(*n);
    }
    return shape;
}

}  // namespace

std::optional<NpyFloat32> readNPYFloat32(std::string_view npy) {
    namespace le = littleEndian;
    if (npy.size() < 11) return std::nullopt;
    if (npy.substr(0, magic.size()) != magic) return std::nullopt;
    const auto major = static_cast<unsigned char>(npy[6]);
    std::uint64_t headerLength = 0;
    std::uint64_t headerStart = 0;
    if (major == 1) {
        headerLength = *le::u16(npy, 8);
        headerStart = 10;
    } else if (major == 2) {
        const auto h = le::u32(npy, 8);
        if (!h) return std::nullopt;
        headerLength = *h;
        headerStart = 12;
    } else {
        return std::nullopt;
    }
    if (!le::fits(npy.size(), headerStart, headerLength)) return std::nullopt;
    const std::string_view header = npy.substr(headerStart, headerLength);
    if (!text::isValidUtf8(header)) return std::nullopt;
    if (header.find("'<f4'") == std::string_view::npos) return std::nullopt;
    auto shape = parseShape(header);
    if (!shape) return std::nullopt;

    const std::string_view data = npy.substr(headerStart + headerLength);
    NpyFloat32 out;
    out.shape = std::move(*shape);
    out.values.resize(data.size() / 4);
    for (std::size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = le::f32At(data.data() + 4 * i);
    return out;
}

}  // namespace lumivex::FlatModelData
