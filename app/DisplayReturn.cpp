#include "DisplayReturn.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "lumivex/platform/loop/ProcessEnding.h"

namespace lumivex::app::DisplayReturn {

namespace {

// Set once a start again has begun on some thread; the first to set it is the only one to start.
std::atomic<bool> started{false};

// Where the process was told to end: it ends rather than starting again.
void endAsTold() {
    if (const int signal = ProcessEnding::signal()) {
        std::fprintf(stderr, "lumivex: the display went away as the app was told to end\n");
        std::fflush(stderr);
        ProcessEnding::endThrough(signal, kGuardWait);
    }
    std::fprintf(stderr, "lumivex: the display went away as the app was quitting\n");
    std::fflush(stderr);
}

}  // namespace

bool startAgain(const std::vector<std::string>& arguments, const char* program,
                const std::string& handOver) {
    if (started.load()) return false;
    if (arguments.empty()) return true;
    if (ProcessEnding::told()) {
        endAsTold();
        return true;
    }
    if (started.exchange(true)) return false;
    std::fprintf(stderr, "lumivex: the display went away; starting again to wait for it\n");
    std::fflush(stdout);
    std::fflush(stderr);
    ::setenv(kVariable, "1", 1);
    const bool handing = !handOver.empty() && ::setenv(kHandOverVariable, handOver.c_str(), 1) == 0;
    const auto takeBack = [handing] {
        ::unsetenv(kVariable);
        if (handing) ::unsetenv(kHandOverVariable);
    };
    // Nothing of this run reaches the next but the standard streams (the lock goes with it).
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 65536; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The last look before the exec: a signal from here on ends the process at once.
    if (!ProcessEnding::mayReplaceImage()) {
        takeBack();
        endAsTold();
        return true;
    }
    ::execv(program, argv.data());
    const int failed = errno;
    ProcessEnding::imageNotReplaced();
    takeBack();
    std::fprintf(stderr, "lumivex: could not start again: %s\n", std::strerror(failed));
    return true;
}

void startAgainFromAnotherThread(const std::vector<std::string>& arguments,
                                 const std::function<void(std::function<void()>)>& post,
                                 std::function<void()> onMain, double wait, const char* program) {
    std::fprintf(stderr, "lumivex: the display's end was found off the main thread\n");
    std::fflush(stderr);
    if (!started.load()) post(std::move(onMain));
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(wait);
    while (!started.load() && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Back from a start of its own: it failed or the process was told to end; the caller ends.
    if (!started.load() && startAgain(arguments, program)) return;
    // A start under way replaces the process; one that failed ends it from its own thread.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

std::optional<std::string> takeHandOver() {
    const char* text = std::getenv(kHandOverVariable);
    std::optional<std::string> out;
    if (text && std::getenv(kVariable)) out = std::string(text);
    ::unsetenv(kHandOverVariable);
    return out;
}

}  // namespace lumivex::app::DisplayReturn
