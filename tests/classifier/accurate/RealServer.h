#pragma once

// Helpers for the tests that start the stand-in embedding server as a real child process.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/RealMainLoop.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "support/TempFolder.h"

namespace lumivex::testing {

inline std::string standInServer() {
    return std::string(LUMIVEX_BINARY_DIR) + "/tools/embedserver/embedserver";
}

// The stand-in's trace, read through a FIFO: the test waits for a line as an event instead of
// polling a file. The test keeps a write end of its own open, so the FIFO never hangs up.
class TraceFifo {
  public:
    explicit TraceFifo(const std::string& path) : path_(path) {
        ::mkfifo(path.c_str(), 0600);
        read_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        write_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    ~TraceFifo() {
        ::close(read_);
        ::close(write_);
    }
    const std::string& path() const { return path_; }

    // Waits (at most `seconds`) for a line that starts with `prefix`; lines before it are kept.
    bool waitFor(const std::string& prefix, double seconds = 20) {
        return waitForCount(prefix, 1, seconds);
    }

    // Waits for `n` such lines.
    bool waitForCount(const std::string& prefix, std::size_t wanted, double seconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (count(prefix) >= wanted) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{read_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(read_, buffer, sizeof buffer);
            if (n <= 0) continue;
            pending_.append(buffer, static_cast<std::size_t>(n));
            for (auto end = pending_.find('\n'); end != std::string::npos;
                 end = pending_.find('\n')) {
                lines_.push_back(pending_.substr(0, end));
                pending_.erase(0, end + 1);
            }
        }
    }
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& line : lines_) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::string path_;
    int read_ = -1;
    int write_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The environment the stand-in needs when it is started directly rather than by the client.
inline std::vector<std::string> serverEnvironment(const std::string& faults,
                                                  const std::string& trace) {
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "GGML_METAL_NO_RESIDENCY=1", "HOME=/tmp"};
    if (!faults.empty()) env.push_back("LUMIVEX_EMBEDSERVER_FAULTS=" + faults);
    if (!trace.empty()) env.push_back("LUMIVEX_EMBEDSERVER_LOG=" + trace);
    return env;
}

inline std::vector<std::string> serverArguments(const std::string& model,
                                                const std::string& socket) {
    return {"--embeddings", "-m",  model, "--host", socket, "-c", "192",         "-b", "192",
            "-ub",          "192", "-np", "1",      "-t",   "2",  "--cache-ram", "0",  "--offline"};
}

// Runs a real main loop until `done` holds (checked every 10 ms) or `seconds` pass.
inline bool runUntil(RealMainLoop& loop, const std::function<bool()>& done, double seconds = 30) {
    bool reached = done();
    if (reached) return true;
    auto check = loop.repeat(0.01, 0, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        }
    });
    auto limit = loop.postAfter(seconds, [&] { loop.quit(); });
    loop.run();
    check.cancel();
    limit.cancel();
    return reached;
}

// Waits (at most `seconds`) until the process `pid` has ended; true when it has (or is unknown).
inline bool waitForEnd(pid_t pid, double seconds = 10) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) return errno == ESRCH;
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(seconds * 1000));
    ::close(static_cast<int>(fd));
    return r > 0;
}

}  // namespace lumivex::testing
