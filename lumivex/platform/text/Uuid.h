#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumivex {

class Uuid {
  public:
    constexpr Uuid() = default;
    explicit constexpr Uuid(std::array<std::uint8_t, 16> bytes) : bytes_(bytes) {}

    // Reads the hyphenated 8-4-4-4-12 text form, in either letter case.
    static std::optional<Uuid> parse(std::string_view text);
    // A random version-4 UUID from the process-wide source (see UuidSource::setShared).
    static Uuid random();

    // The upper-case hyphenated form, as stored.
    std::string string() const;
    // The lower-case hyphenated form, as used in keys.
    std::string lowercased() const;

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;

  private:
    std::array<std::uint8_t, 16> bytes_{};
};

// Where fresh UUIDs come from. Tests install a sequence to make ids predictable.
class UuidSource {
  public:
    virtual ~UuidSource() = default;
    virtual Uuid next() = 0;

    // The source Uuid::random() uses; null restores the random source.
    static void setShared(std::shared_ptr<UuidSource> source);
};

class RandomUuidSource final : public UuidSource {
  public:
    Uuid next() override;
};

// 00000000-0000-4000-8000-000000000001, …002, and so on.
class SequenceUuidSource final : public UuidSource {
  public:
    explicit SequenceUuidSource(std::uint64_t first = 1) : next_(first) {}
    Uuid next() override;

  private:
    std::uint64_t next_;
};

}  // namespace lumivex

template <>
struct std::hash<lumivex::Uuid> {
    std::size_t operator()(const lumivex::Uuid& u) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (auto b : u.bytes()) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
