#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace lumivex {

// Lets one request run at a time with at most one waiting behind it; a newer request displaces the
// one waiting. Safe to use from any thread.
template <class Request>
class SingleFlightCoalescer {
  public:
    struct Admission {
        std::optional<Request> run;         // run this now
        std::optional<Request> superseded;  // answer this one with nothing
    };

    // Nothing in flight: the request runs. Otherwise it waits, and the one it displaces comes back.
    Admission admit(Request request) {
        std::lock_guard lock(mutex_);
        if (!inFlight_) {
            inFlight_ = true;
            return {std::move(request), std::nullopt};
        }
        Admission admission{std::nullopt, std::move(pending_)};
        pending_ = std::move(request);
        return admission;
    }

    // The request in flight is done: the waiting one (now in flight) comes back, if any.
    std::optional<Request> finish() {
        std::lock_guard lock(mutex_);
        if (pending_) return take();
        inFlight_ = false;
        return std::nullopt;
    }

    // Nothing is in flight any more; the waiting request, if any, comes back.
    std::optional<Request> abandon() {
        std::lock_guard lock(mutex_);
        inFlight_ = false;
        return take();
    }

    bool inFlight() const {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }
    bool hasPending() const {
        std::lock_guard lock(mutex_);
        return pending_.has_value();
    }

  private:
    std::optional<Request> take() {
        std::optional<Request> out = std::move(pending_);
        pending_.reset();
        return out;
    }

    mutable std::mutex mutex_;
    bool inFlight_ = false;
    std::optional<Request> pending_;
};

}  // namespace lumivex
