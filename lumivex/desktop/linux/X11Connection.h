#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct _XDisplay;

namespace lumivex::x11 {

// One connection to an X server, safe against the ways Xlib ends a process: a protocol error on
// it (a window that vanished) is recorded for the caller instead of ending the program, and the
// server going away marks the connection lost instead of calling exit(). Each connection is used
// by one thread at a time: hold `mutex()` around every use.
class Connection {
  public:
    // Opens the display named `name` (the DISPLAY variable when empty); none when it cannot be
    // opened, with the reason in `failure`.
    static std::unique_ptr<Connection> open(const std::string& name = {},
                                            std::string* failure = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    _XDisplay* display() const { return display_; }
    std::mutex& mutex() { return mutex_; }
    // True once the server has gone away; every request then fails at once.
    bool lost() const { return lost_.load(); }
    const std::string& name() const { return name_; }

    // Protocol errors since the last `clearErrors()`. `hadError()` first waits for the server
    // to answer every request sent so far, so an error from any of them is counted.
    void clearErrors() { errors_.store(0); }
    bool hadError();
    // The error code of the last protocol error seen, 0 when none.
    int lastErrorCode() const { return lastErrorCode_.load(); }

    // Called from Xlib's handlers; not for other callers.
    void noteError(int code);
    void noteLost() { lost_.store(true); }

  private:
    Connection(_XDisplay* display, std::string name);

    _XDisplay* display_;
    std::string name_;
    std::mutex mutex_;
    std::atomic<bool> lost_{false};
    std::atomic<unsigned> errors_{0};
    std::atomic<int> lastErrorCode_{0};
};

}  // namespace lumivex::x11
