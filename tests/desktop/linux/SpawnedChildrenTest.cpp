// What a test starts on its private desktop ends with the test, even when the test leaves without
// unwinding or is killed: a daemon left behind holds the suite's output open and runs on after
// the suite, and an app left behind comes back on the next test's X server of the same number.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "support/PrivateDesktop.h"

namespace lumivex::testing {
namespace {

// Gone, or a zombie no one has reaped yet: either way it runs no more.
bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    stat >> pidField >> name >> state;
    return state == "Z" || state == "X";
}

pid_t readPid(const std::string& path) {
    std::ifstream file(path);
    pid_t pid = 0;
    file >> pid;
    return pid;
}

// How the test process goes: through exit(), aborted (as a sanitizer's report ends it) or killed
// from outside. Only the first runs its exit handlers.
enum class Ending { exit, abort, kill };

void leave(Ending how) {
    if (how == Ending::exit) std::exit(0);
    if (how == Ending::abort) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        std::abort();
    }
    ::pause();  // until the test kills it
    std::_Exit(4);
}

// The pid of a running process with `part` in its command line; 0 for none.
pid_t runningWith(const std::string& part) {
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator("/proc", error);
         entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream cmdline(entry->path() / "cmdline");
        std::string line((std::istreambuf_iterator<char>(cmdline)),
                         std::istreambuf_iterator<char>());
        const pid_t pid = std::stoi(name);
        if (line.find(part) != std::string::npos && !ended(pid)) return pid;
    }
    return 0;
}

// Runs `start` in a child process that then ends `how`; `start` writes the pid of the process
// that must not outlive the child into `pidFile`. That pid, or 0 when it did not start.
template <class Start>
pid_t leftAfter(Ending how, const std::string& pidFile, Start start) {
    const pid_t test = ::fork();
    if (test < 0) return 0;
    if (test == 0) {
        if (!start()) std::_Exit(3);
        leave(how);
    }
    if (!waitUntil([&] { return readPid(pidFile) > 0; }, std::chrono::seconds(60))) {
        ::kill(test, SIGKILL);
    } else if (how == Ending::kill) {
        ::kill(test, SIGKILL);
    }
    int status = 0;
    ::waitpid(test, &status, 0);
    return readPid(pidFile);
}

const char* name(Ending how) {
    return how == Ending::exit ? "exit()" : how == Ending::abort ? "abort()" : "SIGKILL";
}

TEST(SpawnedChildren, AProcessEndingAnyWayEndsWhatItStartedAndTheirChildren) {
    for (const Ending how : {Ending::exit, Ending::abort, Ending::kill}) {
        SCOPED_TRACE(name(how));
        TempFolder folder("lumivex-spawned");
        ASSERT_FALSE(folder.path.empty());
        const std::string pidFile = folder.path + "/grandchild";
        // A child whose own child does not die with it, as the accessibility bus launcher's
        // daemon does not.
        std::unique_ptr<Child> child;
        const pid_t grandchild = leftAfter(how, pidFile, [&] {
            child =
                spawn({"/bin/sh", "-c", "/bin/sleep 300 & echo $! > " + pidFile + "; wait"}, {});
            return child &&
                   waitUntil([&] { return readPid(pidFile) > 0; }, std::chrono::seconds(20));
        });
        ASSERT_GT(grandchild, 0) << "the child did not start its own";
        const bool gone = waitUntil([&] { return ended(grandchild); }, std::chrono::seconds(10));
        if (!gone) ::kill(grandchild, SIGKILL);
        EXPECT_TRUE(gone) << "the child's own child outlived the process that started them";
    }
}

// The accessibility bus's own daemon is the launcher's child, and outlives a launcher killed with
// the test that started it.
TEST(SpawnedChildren, TheAccessibilityBusEndsWithAKilledTest) {
    TempFolder folder("lumivex-spawned");
    ASSERT_FALSE(folder.path.empty());
    const std::string pidFile = folder.path + "/daemon";
    const pid_t daemon = leftAfter(Ending::kill, pidFile, [&] {
        auto* desktop = new PrivateDesktop;  // left to the end of the process, as a walk's is
        if (!desktop->startSessionBus() || !desktop->startAccessibilityBus()) return false;
        pid_t found = 0;
        waitUntil([&] { return (found = runningWith(desktop->folder() + "/at-spi/bus")) > 0; },
                  std::chrono::seconds(60));
        std::ofstream(pidFile) << found;
        return found > 0;
    });
    ASSERT_GT(daemon, 0) << "the accessibility bus did not start";
    const bool gone = waitUntil([&] { return ended(daemon); }, std::chrono::seconds(10));
    if (!gone) ::kill(daemon, SIGKILL);
    EXPECT_TRUE(gone) << "the accessibility bus's daemon outlived the test that started it";
}

}  // namespace
}  // namespace lumivex::testing
