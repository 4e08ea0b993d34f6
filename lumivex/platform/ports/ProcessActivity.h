#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

// Keeps the system from putting this process to sleep while it does work the person asked for
// (on the Mac, App Nap). A held activity lasts until it is ended.
class ProcessActivity {
  public:
    using Token = std::uint64_t;
    virtual ~ProcessActivity() = default;

    // Begins an activity with the system's option bits and a reason the system may show.
    virtual Token begin(std::uint64_t options, std::string_view reason) = 0;
    // Ends a held activity; ending one that is not held does nothing.
    virtual void end(Token token) = 0;
};

// This platform has no such throttling, so the activity only keeps count. Tests read what was
// begun and ended.
class RecordingProcessActivity final : public ProcessActivity {
  public:
    struct Begun {
        Token token = 0;
        std::uint64_t options = 0;
        std::string reason;
    };

    Token begin(std::uint64_t options, std::string_view reason) override {
        std::lock_guard lock(mutex_);
        const Token token = ++next_;
        held_.insert(token);
        begun_.push_back({token, options, std::string(reason)});
        return token;
    }
    void end(Token token) override {
        std::lock_guard lock(mutex_);
        if (held_.erase(token) > 0) ++ended_;
    }

    std::size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    std::vector<Begun> begun() const {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    std::size_t endedCount() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }

  private:
    mutable std::mutex mutex_;
    Token next_ = 0;
    std::set<Token> held_;
    std::vector<Begun> begun_;
    std::size_t ended_ = 0;
};

}  // namespace lumivex
