#pragma once

#include <cmath>
#include <compare>

namespace lumivex {

// Durations are plain seconds, as fractional as the source gives them.
using TimeInterval = double;

// A point in wall-clock time: seconds since 1970-01-01T00:00:00Z, with sub-second precision.
class Date {
  public:
    // Seconds between 1970-01-01 and 2001-01-01, the epoch of the stored "default form".
    static constexpr double kReferenceOffset = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromUnix(double seconds) { return Date(seconds); }
    static constexpr Date fromReference(double seconds) { return Date(seconds + kReferenceOffset); }
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    constexpr double unixSeconds() const { return unix_; }
    constexpr double referenceSeconds() const { return unix_ - kReferenceOffset; }

    // Seconds from `other` to this date (positive when this date is later).
    constexpr TimeInterval since(Date other) const { return unix_ - other.unix_; }

    constexpr Date operator+(TimeInterval seconds) const { return Date(unix_ + seconds); }
    constexpr Date operator-(TimeInterval seconds) const { return Date(unix_ - seconds); }
    constexpr TimeInterval operator-(Date other) const { return unix_ - other.unix_; }
    constexpr Date& operator+=(TimeInterval seconds) {
        unix_ += seconds;
        return *this;
    }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;

  private:
    constexpr explicit Date(double unixSeconds) : unix_(unixSeconds) {}
    double unix_ = 0;
};

}  // namespace lumivex
