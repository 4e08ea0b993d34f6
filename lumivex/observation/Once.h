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
    // The flag and the callback share one allocation: every read of a browser makes two of these.
    struct Shared {
        explicit Shared(F f) : callback(std::move(f)) {}
        std::atomic<bool> called{false};
        F callback;
    };
    auto shared = std::make_shared<Shared>(std::move(callback));
    return [shared](auto&&... args) {
        if (shared->called.exchange(true)) return;
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(shared->callback)) return;
        }
        (shared->callback)(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace lumivex
