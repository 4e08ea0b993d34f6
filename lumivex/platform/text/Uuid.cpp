#include "lumivex/platform/text/Uuid.h"

#include <mutex>
#include <random>

namespace lumivex {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string format(const std::array<std::uint8_t, 16>& b, const char* digits) {
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 0xF]);
    }
    return out;
}

std::mutex sharedMutex;
std::shared_ptr<UuidSource>& sharedSource() {
    static std::shared_ptr<UuidSource> source = std::make_shared<RandomUuidSource>();
    return source;
}
}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return Uuid(bytes);
}

Uuid Uuid::random() {
    std::lock_guard lock(sharedMutex);
    return sharedSource()->next();
}

std::string Uuid::string() const {
    return format(bytes_, "0123456789ABCDEF");
}
std::string Uuid::lowercased() const {
    return format(bytes_, "0123456789abcdef");
}

void UuidSource::setShared(std::shared_ptr<UuidSource> source) {
    std::lock_guard lock(sharedMutex);
    sharedSource() = source ? std::move(source) : std::make_shared<RandomUuidSource>();
}

Uuid RandomUuidSource::next() {
    static thread_local std::mt19937_64 engine([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    std::array<std::uint8_t, 16> b{};
    for (std::size_t i = 0; i < 16; i += 8) {
        const auto v = engine();
        for (std::size_t j = 0; j < 8; ++j) b[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return Uuid(b);
}

Uuid SequenceUuidSource::next() {
    std::array<std::uint8_t, 16> b{};
    b[6] = 0x40;
    b[8] = 0x80;
    const auto n = next_++;
    for (std::size_t j = 0; j < 6; ++j) b[15 - j] = static_cast<std::uint8_t>(n >> (8 * j));
    return Uuid(b);
}

}  // namespace lumivex
