#include "lumivex/platform/loop/ProcessEnding.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

#include "lumivex/platform/storage/UnfinishedWrites.h"

namespace lumivex::ProcessEnding {

namespace {

// Lock-free atomics: read and written from signal handlers. Sequentially consistent, so of a
// signal noted while the process decides to exec, at least one side sees the other: the signal
// handler sees the exec coming (and ends the process), or the exec's check sees the signal.
std::atomic<int> gSignal{0};
std::atomic<bool> gQuit{false};
std::atomic<bool> gReplacing{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void endNowThrough(int signal) noexcept {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

}  // namespace

void noteSignal(int signal) noexcept {
    int none = 0;
    gSignal.compare_exchange_strong(none, signal);
    if (gReplacing.load()) {
        // The exec is under way: the guard's thread would not outlive it, so the signal ends the
        // process here. Within a handler the signal is blocked until the handler returns; the
        // default action follows at once then.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        ::raise(signal);
    }
}

void noteQuit() noexcept {
    gQuit.store(true);
}

int signal() noexcept {
    return gSignal.load();
}

bool told() noexcept {
    return gSignal.load() != 0 || gQuit.load();
}

bool mayReplaceImage() noexcept {
    gReplacing.store(true);
    if (!told()) return true;
    gReplacing.store(false);
    return false;
}

void imageNotReplaced() noexcept {
    gReplacing.store(false);
}

void boundTheEnd(double seconds, int status) {
    try {
        std::thread([seconds, status] {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(seconds, 0.0)));
            UnfinishedWrites::removeForExit();
            std::_Exit(status);
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare the end goes on unbounded, as it would have.
    }
}

void endThrough(int signal, double seconds) {
    const long steps = seconds > 0 ? static_cast<long>(seconds * 20) : 0;
    for (long i = 0; i < steps; ++i) {
        const timespec step{0, 50'000'000};
        ::nanosleep(&step, nullptr);
    }
    endNowThrough(signal);
    ::_exit(128 + signal);  // not reached unless the signal could not end the process
}

}  // namespace lumivex::ProcessEnding
