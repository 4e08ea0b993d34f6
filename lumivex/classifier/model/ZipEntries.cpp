#include <algorithm>

#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/LittleEndian.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::FlatModelData {

namespace {

constexpr std::uint32_t endRecordSignature = 0x0605'4B50;
constexpr std::uint32_t centralSignature = 0x0201'4B50;
constexpr std::uint32_t localSignature = 0x0403'4B50;
constexpr std::uint64_t endRecordSize = 22;
constexpr std::uint64_t maxCommentSize = 65'536;
constexpr std::uint64_t centralHeaderSize = 46;
constexpr std::uint64_t localHeaderSize = 30;
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflateMethod = 8;

}  // namespace

std::optional<std::map<std::string, std::string>> readZIPEntries(std::string_view archive) {
    namespace le = littleEndian;
    const std::uint64_t length = archive.size();
    if (length <= endRecordSize) return std::nullopt;

    // The end record: the highest position that carries its signature, within reach of the end.
    std::optional<std::uint64_t> end;
    const std::uint64_t lowest =
        length - endRecordSize > maxCommentSize ? length - endRecordSize - maxCommentSize : 0;
    for (std::uint64_t p = length - endRecordSize + 1; p-- > lowest;) {
        if (le::u32At(archive.data() + p) == endRecordSignature) {
            end = p;
            break;
        }
    }
    if (!end) return std::nullopt;

    const std::uint16_t records = *le::u16(archive, *end + 10);
    std::uint64_t o = *le::u32(archive, *end + 16);
    std::map<std::string, std::string> entries;

    for (std::uint32_t r = 0; r < records; ++r) {
        if (!le::fits(length, o, centralHeaderSize)) return std::nullopt;
        if (*le::u32(archive, o) != centralSignature) return std::nullopt;
        const std::uint16_t method = *le::u16(archive, o + 10);
        const std::uint32_t compressedSize = *le::u32(archive, o + 20);
        const std::uint32_t uncompressedSize = *le::u32(archive, o + 24);
        const std::uint16_t nameLength = *le::u16(archive, o + 28);
        const std::uint16_t extraLength = *le::u16(archive, o + 30);
        const std::uint16_t commentLength = *le::u16(archive, o + 32);
        const std::uint32_t local = *le::u32(archive, o + 42);

        if (!le::fits(length, o + centralHeaderSize, nameLength)) return std::nullopt;
        std::string name(archive.substr(o + centralHeaderSize, nameLength));
        if (!text::isValidUtf8(name)) return std::nullopt;

        if (!le::fits(length, local, localHeaderSize)) return std::nullopt;
        if (*le::u32(archive, local) != localSignature) return std::nullopt;
        const std::uint64_t data = std::uint64_t{local} + localHeaderSize +
                                   *le::u16(archive, local + 26) + *le::u16(archive, local + 28);
        if (!le::fits(length, data, compressedSize)) return std::nullopt;
        const std::string_view stored = archive.substr(data, compressedSize);

        if (method == storedMethod) {
            entries.insert_or_assign(std::move(name), std::string(stored));
        } else if (method == deflateMethod) {
            if (auto inflated = inflateRaw(stored, uncompressedSize)) {
                entries.insert_or_assign(std::move(name), std::move(*inflated));
            } else {
                entries.erase(name);
            }
        } else {
            return std::nullopt;
        }
        o += centralHeaderSize + nameLength + extraLength + commentLength;
    }
    return entries;
}

}  // namespace lumivex::FlatModelData
