#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lumivex::raw {

// Helpers for enumerations whose raw values are listed in declaration order.
template <class E, std::size_t N>
constexpr std::string_view name(const std::array<std::string_view, N>& table, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? table[i] : std::string_view{};
}

template <class E, std::size_t N>
constexpr std::optional<E> find(const std::array<std::string_view, N>& table,
                                std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == raw) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace lumivex::raw
