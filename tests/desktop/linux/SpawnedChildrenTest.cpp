// What a test starts on its private desktop ends with the test, even when the test leaves without
// unwinding: a daemon left behind holds the suite's output open, and an app left behind comes
// back on the next test's X server of the same number.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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

TEST(SpawnedChildren, AProcessLeavingThroughExitEndsWhatItStartedAndTheirChildren) {
    TempFolder folder("lumivex-spawned");
    ASSERT_FALSE(folder.path.empty());
    const std::string pidFile = folder.path + "/grandchild";

    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A child whose own child does not die with it, as the accessibility bus launcher's
        // daemon does not; the process then leaves through exit() with the child still held.
        auto child =
            spawn({"/bin/sh", "-c", "/bin/sleep 300 & echo $! > " + pidFile + "; wait"}, {});
        const bool started =
            child && waitUntil([&] { return readPid(pidFile) > 0; }, std::chrono::seconds(20));
        std::exit(started ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not start its own";

    const pid_t grandchild = readPid(pidFile);
    ASSERT_GT(grandchild, 0);
    const bool gone = waitUntil([&] { return ended(grandchild); }, std::chrono::seconds(10));
    if (!gone) ::kill(grandchild, SIGKILL);
    EXPECT_TRUE(gone) << "the child's own child outlived the process that started them";
}

}  // namespace
}  // namespace lumivex::testing
