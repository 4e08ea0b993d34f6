#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivex/classifier/AccurateTier.h"
#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// An accurate tier for tests and benchmarks, driven by hand: starts and classifications wait until
// the test settles them. As with the real tier, a start's outcome comes at once (while ready, when
// the test settles it, and on stop) and a classification's answer arrives through the main loop.
class ScriptedAccurateTier final : public AccurateClassifier {
  public:
    struct Request {
        std::string text;
        std::string host;
        ClassifyDone done;
    };

    explicit ScriptedAccurateTier(MainLoop& loop) : loop_(loop) {}

    bool ready() const override { return ready_; }
    std::optional<std::string> failure() const override { return failure_; }

    void start(StartDone done) override {
        ++startCalls;
        if (ready_) {
            done(StartOutcome::started());
            return;
        }
        starts_.push_back(std::move(done));
    }
    void classify(std::string text, std::string host, ClassifyDone done) override {
        requests_.push_back({std::move(text), std::move(host), std::move(done)});
    }
    void stop() override {
        ++stopCalls;
        ready_ = false;
        auto waiting = std::move(starts_);
        starts_.clear();
        for (auto& done : waiting)
            done(StartOutcome::terminal("The accurate classifier was stopped."));
    }
    void endSession(std::string_view cause, std::string failure) override {
        endedSessions.emplace_back(cause);
        ready_ = false;
        failure_ = std::move(failure);
    }

    // Settles every start waiting: ready on `started`, the reason as failure otherwise.
    void finishStarts(const StartOutcome& outcome) {
        if (outcome.kind == StartOutcome::Kind::started) {
            ready_ = true;
            failure_.reset();
        } else {
            ready_ = false;
            failure_ = outcome.reason;
        }
        auto waiting = std::move(starts_);
        starts_.clear();
        for (auto& done : waiting) done(outcome);
    }
    // Answers the oldest request waiting.
    void answer(std::optional<NativeResult> verdict) {
        Request request = std::move(requests_.front());
        requests_.pop_front();
        loop_.post(
            [done = std::move(request.done), verdict = std::move(verdict)] { done(verdict); });
    }
    // The server is gone, as the tier finds out during a request.
    void loseServer(std::optional<std::string> failure) {
        ready_ = false;
        failure_ = std::move(failure);
    }

    std::size_t waitingStarts() const { return starts_.size(); }
    std::size_t waitingRequests() const { return requests_.size(); }
    const Request& request(std::size_t index) const { return requests_.at(index); }
    // Hands out a start completion as it was given, to deliver late or twice.
    StartDone takeStart() {
        StartDone done = std::move(starts_.front());
        starts_.pop_front();
        return done;
    }

    int startCalls = 0;
    int stopCalls = 0;
    std::vector<std::string> endedSessions;

  private:
    MainLoop& loop_;
    bool ready_ = false;
    std::optional<std::string> failure_;
    std::deque<StartDone> starts_;
    std::deque<Request> requests_;
};

}  // namespace lumivex
