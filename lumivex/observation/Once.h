#pragma once

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace lumivex {

// A callback that runs at most once, whichever thread calls it first; later calls, also through
// copies, do nothing. An empty callback is never called.
template <class F>
auto callOnce(F callback) {
    auto called = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<F>(std::move(callback));
    return [called, shared](auto&&... args) {
        if (called->exchange(true)) return;
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(*shared)) return;
        }
        (*shared)(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace lumivex
