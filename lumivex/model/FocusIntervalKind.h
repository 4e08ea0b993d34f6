#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// Which edge a running Focus waits at.
enum class FocusBoundaryEdge {
    afterWork,  // a work block has ended
    afterRest,  // a rest has ended
};

std::string_view toRaw(FocusBoundaryEdge edge);
template <>
std::optional<FocusBoundaryEdge> fromRaw<FocusBoundaryEdge>(std::string_view raw);

// Where a running Focus stands: in a work block, in a rest, or waiting at an edge until the
// person chooses how to go on.
class FocusIntervalKind {
  public:
    struct Work {
        Date endsAt;
        bool operator==(const Work&) const = default;
    };
    struct Rest {
        Date endsAt;
        bool operator==(const Rest&) const = default;
    };
    struct Boundary {
        FocusBoundaryEdge edge;
        bool operator==(const Boundary&) const = default;
    };
    using Value = std::variant<Work, Rest, Boundary>;

    FocusIntervalKind(Work w) : value_(w) {}      // NOLINT: implicit from a case
    FocusIntervalKind(Rest r) : value_(r) {}      // NOLINT: implicit from a case
    FocusIntervalKind(Boundary b) : value_(b) {}  // NOLINT: implicit from a case
    static FocusIntervalKind work(Date endsAt) { return Work{endsAt}; }
    static FocusIntervalKind rest(Date endsAt) { return Rest{endsAt}; }
    static FocusIntervalKind boundary(FocusBoundaryEdge edge) { return Boundary{edge}; }

    const Value& value() const { return value_; }
    bool isWork() const { return std::holds_alternative<Work>(value_); }
    bool isRest() const { return std::holds_alternative<Rest>(value_); }
    bool isBoundary() const { return std::holds_alternative<Boundary>(value_); }
    // The end of a work block or a rest; none at an edge.
    std::optional<Date> endsAt() const;
    // The edge waited at; none in a block or a rest.
    std::optional<FocusBoundaryEdge> boundaryEdge() const;

    // {"work": {"endsAt": d}}, {"rest": {"endsAt": d}} or {"boundary": {"_0": "afterWork"}}, dates
    // in the default form. Decoding needs exactly one case key (other keys are ignored).
    Json toJson() const;
    static std::optional<FocusIntervalKind> fromJson(const Json& value);

    bool operator==(const FocusIntervalKind&) const = default;

  private:
    Value value_;
};

}  // namespace lumivex
