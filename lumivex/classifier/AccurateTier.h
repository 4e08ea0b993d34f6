#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumivex/platform/text/NativeResult.h"

namespace lumivex {

// The result of one start of the accurate tier.
struct StartOutcome {
    enum class Kind {
        retry,     // a failure that a later start may overcome
        terminal,  // a failure another start would repeat, or a start that was called off
        started,   // the server answers and the head is loaded
    };

    Kind kind = Kind::started;
    std::string reason;  // for retry and terminal; empty for started

    static StartOutcome retry(std::string reason) { return {Kind::retry, std::move(reason)}; }
    static StartOutcome terminal(std::string reason) { return {Kind::terminal, std::move(reason)}; }
    static StartOutcome started() { return {Kind::started, {}}; }

    // Equal when the cases are equal and, for retry and terminal, the reasons are equal.
    friend bool operator==(const StartOutcome& a, const StartOutcome& b) {
        if (a.kind != b.kind) return false;
        return a.kind == Kind::started || a.reason == b.reason;
    }
};

// The accurate tier as the classifier front sees it. Every member is called on the main loop, and
// every completion comes back on the main loop, exactly once: a classification's answer always in
// a later turn (through MainLoop::post), a start's outcome at once when it is known at the call
// (already ready, a previous server not retired yet, a failure found before any server was
// launched), when the start settles, or when `stop` calls it off.
class AccurateClassifier {
  public:
    using StartDone = std::function<void(StartOutcome)>;
    // A verdict, or none when the tier gave no verdict: the text was empty, the server is gone, the
    // request failed, or nothing in the text could be scored. A none is never a good answer.
    using ClassifyDone = std::function<void(std::optional<NativeResult>)>;

    virtual ~AccurateClassifier() = default;

    // True while the tier can classify.
    virtual bool ready() const = 0;
    // The reason of the last failed start or of the last lost server.
    virtual std::optional<std::string> failure() const = 0;

    // Begins a start, or joins the one under way; `done` is called once with its outcome. A tier
    // that is already ready answers `started` at once, before `start` returns.
    virtual void start(StartDone done) = 0;
    // Classifies `text` from the page or window whose host is `host` (may be empty).
    virtual void classify(std::string text, std::string host, ClassifyDone done) = 0;
    // Stops the tier and its server; `ready` becomes false. Starts under way are called off: their
    // callers hear `terminal` "The accurate classifier was stopped." before `stop` returns.
    virtual void stop() = 0;
    // Retires the current server session, if any, as when the tier itself finds its server lost:
    // `ready` becomes false, `failure` becomes `failure`, and `cause` goes to the diagnostics log.
    // A later `start` launches a new server.
    virtual void endSession(std::string_view cause, std::string failure) = 0;
};

}  // namespace lumivex
