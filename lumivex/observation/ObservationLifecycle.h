#pragma once

#include <optional>

#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/platform/time/Date.h"

namespace lumivex {

// Where the engine's observation stands. Equal when the kinds and the payloads are equal (for
// `paused`, both ends absent or both present and equal).
class ObservationLifecycle {
  public:
    enum class Kind {
        prepared,    // started, holding a snapshot, not watching
        observing,   // watching
        paused,      // paused until `until`, or without an end
        unprepared,  // never started
        stopped,
    };

    // The engine begins unprepared.
    ObservationLifecycle() = default;

    static ObservationLifecycle prepared(CapabilitySnapshot snapshot) {
        return ObservationLifecycle(Kind::prepared, std::move(snapshot), std::nullopt);
    }
    static ObservationLifecycle observing(CapabilitySnapshot snapshot) {
        return ObservationLifecycle(Kind::observing, std::move(snapshot), std::nullopt);
    }
    static ObservationLifecycle paused(CapabilitySnapshot snapshot, std::optional<Date> until) {
        return ObservationLifecycle(Kind::paused, std::move(snapshot), until);
    }
    static ObservationLifecycle unprepared() { return ObservationLifecycle(); }
    static ObservationLifecycle stopped() {
        return ObservationLifecycle(Kind::stopped, CapabilitySnapshot{}, std::nullopt);
    }

    Kind kind() const { return kind_; }
    // The snapshot of `prepared`, `observing` and `paused`; null for the others.
    const CapabilitySnapshot* snapshot() const { return hasSnapshot() ? &snapshot_ : nullptr; }
    // The end of a pause; none for every other kind and for a pause without an end.
    std::optional<Date> until() const { return until_; }

    bool operator==(const ObservationLifecycle&) const = default;

  private:
    ObservationLifecycle(Kind kind, CapabilitySnapshot snapshot, std::optional<Date> until)
        : kind_(kind), snapshot_(std::move(snapshot)), until_(until) {}
    bool hasSnapshot() const {
        return kind_ == Kind::prepared || kind_ == Kind::observing || kind_ == Kind::paused;
    }

    Kind kind_ = Kind::unprepared;
    CapabilitySnapshot snapshot_;  // empty for the kinds without one
    std::optional<Date> until_;    // only for `paused`
};

}  // namespace lumivex
