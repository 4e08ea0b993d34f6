#pragma once

#include <optional>
#include <string_view>

namespace lumivex {

template <class E>
std::optional<E> fromRaw(std::string_view raw);

// The engine's published state.
enum class AppState {
    idle,      // no Focus runs (Always on may still guard)
    watching,  // a Focus runs and the engine observes
    paused,    // a Focus is paused
};

std::string_view toRaw(AppState state);
template <>
std::optional<AppState> fromRaw<AppState>(std::string_view raw);

}  // namespace lumivex
