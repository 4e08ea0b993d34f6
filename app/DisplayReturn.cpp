#include "DisplayReturn.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumivex/platform/loop/ProcessEnding.h"

namespace lumivex::app::DisplayReturn {

namespace {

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

void startAgain(const std::vector<std::string>& arguments, const char* program,
                const std::string& handOver) {
    static bool started = false;
    if (started || arguments.empty()) return;
    if (ProcessEnding::told()) return endAsTold();
    started = true;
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
        return endAsTold();
    }
    ::execv(program, argv.data());
    const int failed = errno;
    ProcessEnding::imageNotReplaced();
    takeBack();
    std::fprintf(stderr, "lumivex: could not start again: %s\n", std::strerror(failed));
}

std::optional<std::string> takeHandOver() {
    const char* text = std::getenv(kHandOverVariable);
    std::optional<std::string> out;
    if (text && std::getenv(kVariable)) out = std::string(text);
    ::unsetenv(kHandOverVariable);
    return out;
}

}  // namespace lumivex::app::DisplayReturn
