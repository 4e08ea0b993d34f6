#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "lumivex/platform/InstanceLock.h"

namespace lumivex {
namespace {

class InstanceLockTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "instance-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs `body` in a child process; its return value is the child's exit code. The child leaves
    // with _exit, so nothing of the test runner runs twice.
    static pid_t spawn(const std::function<int()>& body) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(body());
        return pid;
    }
    static int exitCode(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Whether another copy runs, as a child sees it: 0 when it could claim the lock, 1 when
    // another copy holds it, 2 on an error.
    int claimFromChild() {
        return exitCode(spawn([this] {
            auto claim = InstanceLock::claim(folder);
            if (!claim) return 2;
            return *claim ? 0 : 1;
        }));
    }

    std::string folder;
};

TEST_F(InstanceLockTest, ASecondLaunchFindsTheFirstAndHandsOver) {
    auto claim = InstanceLock::claim(folder);
    ASSERT_TRUE(claim);
    ASSERT_TRUE(*claim);
    auto& lock = **claim;
    EXPECT_EQ(lock.takeRaiseRequests(), 0u);
    EXPECT_EQ(claimFromChild(), 1);

    // The second launch asks the first to raise its window and waits for its answer.
    const pid_t second = spawn([this] {
        auto other = InstanceLock::claim(folder);
        if (!other || *other) return 2;
        return InstanceLock::askToRaise(folder) ? 3 : 0;
    });
    pollfd p{lock.handoverDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1);
    EXPECT_EQ(lock.takeRaiseRequests(), 1u);
    EXPECT_EQ(exitCode(second), 0);
    EXPECT_EQ(lock.takeRaiseRequests(), 0u);
}

TEST_F(InstanceLockTest, TheLockDiesWithItsHolderAndStaleFilesNeverBlock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = spawn([&] {
        ::close(ready[0]);
        auto claim = InstanceLock::claim(folder);
        if (!claim || !*claim) return 2;
        (void)!::write(ready[1], "x", 1);
        for (;;) ::pause();  // runs until killed
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(*InstanceLock::claim(folder));

    // Killed: no destructor ran, so its lock file and socket are left behind.
    ::kill(first, SIGKILL);
    EXPECT_EQ(exitCode(first), 128 + SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / InstanceLock::kLockName));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / InstanceLock::kSocketName));
    // Nobody listens any more: a launch asking now is told so at once, never hangs.
    EXPECT_TRUE(InstanceLock::askToRaise(folder));

    auto claim = InstanceLock::claim(folder);
    ASSERT_TRUE(claim);
    ASSERT_TRUE(*claim);
    EXPECT_EQ(claimFromChild(), 1);
    claim->reset();  // a clean exit releases it as well
    EXPECT_EQ(claimFromChild(), 0);
}

TEST_F(InstanceLockTest, NothingButAPlainFileOfOursIsUsedAsTheLock) {
    const auto lockPath = std::filesystem::path(folder) / InstanceLock::kLockName;
    std::filesystem::create_symlink(std::filesystem::path(folder) / "elsewhere", lockPath);
    EXPECT_FALSE(InstanceLock::claim(folder));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "elsewhere"));
    std::filesystem::remove(lockPath);
    std::filesystem::create_directory(lockPath);
    EXPECT_FALSE(InstanceLock::claim(folder));
}

TEST_F(InstanceLockTest, AskingWhereNoCopyRunsFailsAtOnce) {
    EXPECT_TRUE(InstanceLock::askToRaise(folder));
    EXPECT_TRUE(InstanceLock::askToRaise(folder + "/missing"));
}

TEST(InstanceLockFolder, RuntimeFolderWhenPrivateElseAPrivateFolderOfOurOwn) {
    MemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/run/user/1000", 0700));
    EXPECT_EQ(*InstanceLock::folder(fs), "/run/user/1000");

    ASSERT_FALSE(fs.setPermissions("/run/user/1000", 0755));
    const std::string own = "/tmp/lumivex-" + std::to_string(::getuid());
    EXPECT_EQ(*InstanceLock::folder(fs), own);
    EXPECT_EQ(fs.mode(own), 0700u);

    // Someone else got there first: never used.
    ASSERT_FALSE(fs.remove(own));
    fs.makeSymlink(own);
    EXPECT_FALSE(InstanceLock::folder(fs));
    ASSERT_FALSE(fs.remove(own));
    ASSERT_FALSE(fs.createDirectories(own, 0700));
    fs.setOwner(own, ::getuid() + 1);
    EXPECT_FALSE(InstanceLock::folder(fs));
    fs.setOwner(own, ::getuid());
    ASSERT_FALSE(fs.setPermissions(own, 0770));
    EXPECT_FALSE(InstanceLock::folder(fs));
}

}  // namespace
}  // namespace lumivex
