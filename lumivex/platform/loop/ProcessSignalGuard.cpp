#include "lumivex/platform/loop/ProcessSignalGuard.h"

#include "lumivex/platform/loop/ProcessEnding.h"
#include "lumivex/platform/storage/UnfinishedWrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace lumivex {

namespace {

int gWriteEnd = -1;

extern "C" void forwardSignal(int signal) {
    const int saved = errno;
    // Noted before the guard's thread hears of it: a start again for the display looks here.
    ProcessEnding::noteSignal(signal);
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(gWriteEnd, &number, 1);  // non-blocking: a full pipe already holds a signal
    errno = saved;
}

[[noreturn]] void endThrough(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // not reached unless the signal could not end the process
}

}  // namespace

PosixSignalGuard& PosixSignalGuard::shared() {
    static PosixSignalGuard* guard = new PosixSignalGuard();  // lives as long as the process
    return *guard;
}

bool PosixSignalGuard::install(Handler handler) {
    std::lock_guard lock(mutex_);
    if (!signals_.empty()) return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    gWriteEnd = ends[1];
    const int readEnd = ends[0];
    try {
        std::thread([readEnd, handler = std::move(handler)] {
            for (;;) {
                unsigned char number = 0;
                const ssize_t n = ::read(readEnd, &number, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n != 1) return;
                if (handler) handler(number);
                // A rewrite cut off here leaves no temporary file beside its file.
                UnfinishedWrites::removeForExit();
                endThrough(number);
            }
        }).detach();
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        gWriteEnd = -1;
        return false;
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
        signals_.push_back(signal);
    }
    return true;
}

std::vector<int> PosixSignalGuard::guardedSignals() const {
    std::lock_guard lock(mutex_);
    return signals_;
}

}  // namespace lumivex
