// The display going away: the app starts itself again to wait for it, unless it was told to end.
// Each case runs in a child process of its own (the signal guard and the end record are
// process-wide); "starting again" runs a shell that leaves with a status the test knows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DisplayReturn.h"
#include "lumivex/platform/loop/ProcessEnding.h"
#include "lumivex/platform/loop/ProcessSignalGuard.h"

namespace lumivex::app {
namespace {

constexpr int kStartedAgain = 42;  // the new start's status: it found the start variable set
constexpr int kReturned = 7;       // startAgain came back to its caller

// The program started again: leaves with kStartedAgain when the start asks it to wait for the
// display.
const std::vector<std::string> kNewStart = {
    "sh", "-c", std::string("[ \"$") + DisplayReturn::kVariable + "\" = 1 ] && exit 42; exit 43"};

// What a child process left: its wait status and what it wrote to its standard error.
struct Ended {
    int status = 0;
    std::string errors;
};

// Runs `body` in a child process whose standard error the test reads.
Ended inChild(const std::function<void()>& body) {
    int errors[2];
    if (::pipe(errors) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(errors[0]);
        ::dup2(errors[1], 2);
        ::close(errors[1]);
        body();
        ::_exit(kReturned);
    }
    ::close(errors[1]);
    Ended ended;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) ended.errors.append(buffer, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(errors[0]);
    ::waitpid(pid, &ended.status, 0);
    return ended;
}

constexpr const char* kStartingLine = "starting again to wait for it";

// A guard whose thread is still busy when the display goes (stopping the embedding servers can
// take a while): its handler never returns.
void guardThatNeverFinishes() {
    PosixSignalGuard::shared().install([](int) {
        for (;;) ::pause();
    });
}

void awaitNotedSignal() {
    while (ProcessEnding::signal() == 0) {
        const timespec step{0, 1'000'000};
        ::nanosleep(&step, nullptr);
    }
}

bool endedBy(int status, int signal) {
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

std::string howEnded(int status) {
    return WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                             : "ended by signal " + std::to_string(WTERMSIG(status));
}

TEST(DisplayReturn, StartsAgainUnlessToldToEnd) {
    // Nothing told it to end: it starts again, asking the new start to wait for the display.
    Ended ended = inChild([] { DisplayReturn::startAgain(kNewStart, "/bin/sh"); });
    ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), kStartedAgain);
    EXPECT_NE(ended.errors.find(kStartingLine), std::string::npos) << ended.errors;

    // Each guarded signal, arrived just before the display went and not yet acted on by the
    // guard's thread: the process ends through it and never starts again. It does not even
    // begin to: the log never says it starts again.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ended = inChild([signal] {
            guardThatNeverFinishes();
            ::kill(::getpid(), signal);
            awaitNotedSignal();
            DisplayReturn::startAgain(kNewStart, "/bin/sh");
        });
        EXPECT_TRUE(endedBy(ended.status, signal)) << howEnded(ended.status);
        EXPECT_EQ(ended.errors.find(kStartingLine), std::string::npos) << ended.errors;
    }

    // A quit the app went ahead with (the person's, a logout, the session's end): no new start;
    // the caller ends as it would have, with its environment and its open files as they were.
    ended = inChild([] {
        int kept[2];
        if (::pipe(kept) != 0) ::_exit(90);
        ProcessEnding::noteQuit();
        DisplayReturn::startAgain(kNewStart, "/bin/sh");
        if (::getenv(DisplayReturn::kVariable)) ::_exit(91);
        if (::fcntl(kept[0], F_GETFD) & FD_CLOEXEC) ::_exit(92);
    });
    ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), kReturned) << "90: no pipe; 91: the start variable set; "
                                                       "92: its files marked to close";
    EXPECT_EQ(ended.errors.find(kStartingLine), std::string::npos) << ended.errors;
    EXPECT_NE(ended.errors.find("as the app was quitting"), std::string::npos) << ended.errors;
}

// What the app hands over reaches the new start and that start alone: a start that failed takes
// it back, and a start takes it out of its environment at once, so nothing it starts inherits it
// and nothing but a start for the display finds one.
TEST(DisplayReturn, TheHandOverReachesTheNewStartAlone) {
    const std::string text = R"({"version":1,"process":1})";
    const std::vector<std::string> newStart = {
        "sh", "-c",
        std::string("[ \"$") + DisplayReturn::kVariable + "\" = 1 ] && [ \"$" +
            DisplayReturn::kHandOverVariable + "\" = '" + text + "' ] && exit 42; exit 43"};
    Ended ended = inChild([&] { DisplayReturn::startAgain(newStart, "/bin/sh", text); });
    ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), kStartedAgain) << ended.errors;

    // A start that fails leaves the environment as it was.
    ended = inChild([&] {
        DisplayReturn::startAgain(newStart, "/nonexistent/lumivex", text);
        if (::getenv(DisplayReturn::kVariable) || ::getenv(DisplayReturn::kHandOverVariable)) {
            ::_exit(90);
        }
    });
    ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), kReturned) << ended.errors;

    // Taken at the start: only with the start for the display's own mark, and gone after.
    ended = inChild([&] {
        ::setenv(DisplayReturn::kHandOverVariable, text.c_str(), 1);
        if (DisplayReturn::takeHandOver()) ::_exit(91);  // no start for the display
        if (::getenv(DisplayReturn::kHandOverVariable)) ::_exit(92);
        ::setenv(DisplayReturn::kVariable, "1", 1);
        ::setenv(DisplayReturn::kHandOverVariable, text.c_str(), 1);
        if (DisplayReturn::takeHandOver() != text) ::_exit(93);
        if (::getenv(DisplayReturn::kHandOverVariable)) ::_exit(94);
        if (DisplayReturn::takeHandOver()) ::_exit(95);  // taken once
    });
    ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), kReturned)
        << "91: taken without the mark; 92, 94: left in the environment; 93: not taken; 95: "
           "taken twice";
}

// The display's end met on another thread: the main thread starts again, with the app's
// hand-over; a main thread that never comes to it leaves the start, without a hand-over, to the
// thread that met the end.
TEST(DisplayReturn, AnEndMetOnAnotherThreadStartsAgainOnTheMainThreadWithTheHandOver) {
    const std::string text = R"({"version":1,"process":1})";
    // 42: started for the display with the hand-over; 44: without one; 43: not for the display.
    const std::vector<std::string> newStart = {
        "sh", "-c",
        std::string("[ \"$") + DisplayReturn::kVariable + "\" = 1 ] || exit 43; [ \"$" +
            DisplayReturn::kHandOverVariable + "\" = '" + text + "' ] && exit 42; [ -z \"$" +
            DisplayReturn::kHandOverVariable + "\" ] && exit 44; exit 45"};
    struct Case {
        bool mainRuns;
        int status;
    };
    for (const Case c : {Case{true, 42}, Case{false, 44}}) {
        const Ended ended = inChild([&] {
            std::mutex lock;
            std::function<void()> posted;
            std::thread other([&] {
                DisplayReturn::startAgainFromAnotherThread(
                    newStart,
                    [&](std::function<void()> start) {
                        const std::lock_guard held(lock);
                        posted = std::move(start);
                    },
                    [&] { DisplayReturn::startAgain(newStart, "/bin/sh", text); }, 0.5, "/bin/sh");
                ::_exit(kReturned);
            });
            // The main thread's loop: it runs what was posted, or is stuck and runs nothing.
            for (;;) {
                std::function<void()> run;
                {
                    const std::lock_guard held(lock);
                    run.swap(posted);
                }
                if (run && c.mainRuns) run();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        ASSERT_TRUE(WIFEXITED(ended.status)) << howEnded(ended.status);
        EXPECT_EQ(WEXITSTATUS(ended.status), c.status)
            << (c.mainRuns ? "the main thread's start" : "the other thread's start") << "\n"
            << ended.errors;
    }
}

// Whether the thread `tid` of this process waits in a write to `fd`.
bool writingTo(pid_t tid, int fd) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    std::string first;
    if (!(file >> number >> first)) return false;
    return number == SYS_write && std::stol(first, nullptr, 16) == fd;
}

// A signal that comes after the first look, while the start is already under way: the last look
// before the exec sees it, and the process ends through it instead of starting again. The start
// is held in its first line to standard error (a full pipe) until the signal has been noted.
TEST(DisplayReturn, ASignalAfterTheFirstLookStillStopsTheStart) {
    const Ended ended = inChild([] {
        guardThatNeverFinishes();
        int errors[2];
        if (::pipe(errors) != 0) ::_exit(90);
        ::fcntl(errors[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(errors[1], block.data(), block.size()) > 0) {
        }
        while (::write(errors[1], "x", 1) > 0) {
        }
        ::fcntl(errors[1], F_SETFL, 0);
        ::dup2(errors[1], 2);
        // The helper sends the signal at the process, to be taken by a thread that may take it:
        // it keeps the signal blocked itself.
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
        const pid_t main = ::getpid();
        std::thread([main, readEnd = errors[0]] {
            while (!writingTo(main, 2)) {
                const timespec step{0, 1'000'000};
                ::nanosleep(&step, nullptr);
            }
            ::kill(main, SIGTERM);
            awaitNotedSignal();
            char buffer[4096];
            while (::read(readEnd, buffer, sizeof buffer) > 0) {
            }
        }).detach();
        ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
        DisplayReturn::startAgain(kNewStart, "/bin/sh");
    });
    EXPECT_TRUE(endedBy(ended.status, SIGTERM)) << howEnded(ended.status);
}

TEST(DisplayReturn, ASignalDuringTheStartEndsTheProcessAtOnce) {
    // Past the last look before the exec, the guard's thread would not outlive the exec: the
    // signal ends the process itself, though the guard's handler never finishes.
    const int status = inChild([] {
                           guardThatNeverFinishes();
                           ASSERT_TRUE(ProcessEnding::mayReplaceImage());
                           ::kill(::getpid(), SIGTERM);
                           for (int i = 0; i < 100; ++i) {
                               const timespec step{0, 50'000'000};
                               ::nanosleep(&step, nullptr);
                           }
                       }).status;
    EXPECT_TRUE(endedBy(status, SIGTERM));
}

}  // namespace
}  // namespace lumivex::app
