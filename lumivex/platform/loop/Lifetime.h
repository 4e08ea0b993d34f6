#pragma once

#include <memory>
#include <utility>

namespace lumivex {

// Lets callbacks hold their owner weakly: a guarded callback does nothing once the owner (and so
// its Lifetime member) is gone. Declare the Lifetime as the owner's last member so it dies first.
class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    std::weak_ptr<void> weak() const { return token_; }

    template <class F>
    auto guard(F f) const {
        return [weak = weak(), f = std::move(f)](auto&&... args) mutable {
            if (!weak.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<char> token_;
};

}  // namespace lumivex
