// The display going away: the app starts itself again to wait for it, unless it was told to end.
// Each case runs in a child process of its own (the signal guard and the end record are
// process-wide); "starting again" runs a shell that leaves with a status the test knows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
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

// Runs `body` in a child process and returns its wait status.
int inChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(kReturned);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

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

TEST(DisplayReturn, StartsAgainUnlessToldToEnd) {
    // Nothing told it to end: it starts again, asking the new start to wait for the display.
    int status = inChild([] { DisplayReturn::startAgain(kNewStart, "/bin/sh"); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kStartedAgain);

    // Each guarded signal, arrived just before the display went and not yet acted on by the
    // guard's thread: the process ends through it and never starts again.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        status = inChild([signal] {
            guardThatNeverFinishes();
            ::kill(::getpid(), signal);
            awaitNotedSignal();
            DisplayReturn::startAgain(kNewStart, "/bin/sh");
        });
        EXPECT_TRUE(endedBy(status, signal))
            << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                                  : "ended by signal " + std::to_string(WTERMSIG(status)));
    }

    // A quit the app went ahead with (the person's, a logout, the session's end): no new start;
    // the caller ends as it would have.
    status = inChild([] {
        ProcessEnding::noteQuit();
        DisplayReturn::startAgain(kNewStart, "/bin/sh");
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kReturned);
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
    });
    EXPECT_TRUE(endedBy(status, SIGTERM));
}

}  // namespace
}  // namespace lumivex::app
