#pragma once

#include <cstdint>

namespace lumivex {

// The stamp that drops stale observation results: every change of what is being observed raises
// `current`, and a result counts only while it carries the generation it was started under.
// Never decreases.
struct ObservationGenerationGate {
    std::uint64_t current = 0;

    // Raises the generation by one and returns the new value.
    std::uint64_t advance() { return ++current; }
    bool isCurrent(std::uint64_t generation) const { return generation == current; }

    bool operator==(const ObservationGenerationGate&) const = default;
};

}  // namespace lumivex
