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

#include "lumivex/platform/storage/InstanceLock.h"
#include "support/TempFolder.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;

// One person's files (data and settings folders) and two runtime folders, as two login sessions
// of that person would have.
class InstanceLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        guarded = {root + "/data/lumivex", root + "/config/lumivex"};
        for (const char* name : {runA, runB}) {
            fs::create_directory(root + name);
            ::chmod((root + name).c_str(), 0700);
        }
    }

    std::string run(const std::string& which) const { return root + which; }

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
    // Whether another copy runs, as a child launched with `folders` and `handover` sees it: 0
    // when it could claim the lock, 1 when another copy holds it, 2 on an error.
    static int claimFromChild(const std::vector<std::string>& folders,
                              const std::string& handover) {
        return exitCode(spawn([&] {
            PosixFileSystem files;
            auto claim = InstanceLock::claim(files, folders, handover);
            if (!claim) return 2;
            return *claim ? 0 : 1;
        }));
    }

    static constexpr const char* runA = "/runA";
    static constexpr const char* runB = "/runB";
    PosixFileSystem files;
    testing::TempFolder folder{"instance"};
    std::string root = folder.path;
    std::vector<std::string> guarded;
};

TEST_F(InstanceLockTest, ASecondLaunchFindsTheFirstAndHandsOver) {
    auto claim = InstanceLock::claim(files, guarded, run(runA));
    ASSERT_TRUE(claim);
    ASSERT_TRUE(*claim);
    auto& lock = **claim;
    EXPECT_EQ(lock.handoverProblem(), "");
    EXPECT_EQ(lock.takeRaiseRequests(), 0u);
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 1);
    // The lock files sit beside what they protect, private to the user.
    for (const auto& folder : guarded) {
        EXPECT_EQ(files.info(joinPath(folder, InstanceLock::kLockName))->mode, 0600u);
        EXPECT_EQ(files.info(folder)->mode, 0700u);
    }

    // The second launch asks the first to raise its window and waits for its answer.
    const pid_t second = spawn([this] {
        PosixFileSystem childFiles;
        auto other = InstanceLock::claim(childFiles, guarded, run(runA));
        if (!other || *other) return 2;
        return InstanceLock::askToRaise(guarded, run(runA)) ? 3 : 0;
    });
    pollfd p{lock.handoverDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1);
    EXPECT_EQ(lock.takeRaiseRequests(), 1u);
    EXPECT_EQ(exitCode(second), 0);
    EXPECT_EQ(lock.takeRaiseRequests(), 0u);
}

TEST_F(InstanceLockTest, OneCopyPerPersonsFilesWhateverTheRuntimeFolder) {
    auto claim = InstanceLock::claim(files, guarded, run(runA));
    ASSERT_TRUE(claim && *claim);
    // Another session of the same person: another runtime folder, the same files.
    EXPECT_EQ(claimFromChild(guarded, run(runB)), 1);
    // Nothing listens in that folder: it is told so at once, and leaves all the same.
    EXPECT_TRUE(InstanceLock::askToRaise(guarded, run(runB)));
    // No runtime folder at all changes nothing either.
    EXPECT_EQ(claimFromChild(guarded, ""), 1);
    // Sharing either folder is enough to be refused: the same history with other settings, the
    // same settings with another history.
    EXPECT_EQ(claimFromChild({guarded[0], root + "/other-config"}, run(runB)), 1);
    EXPECT_EQ(claimFromChild({root + "/other-data", guarded[1]}, run(runA)), 1);
    // Another person's files (another XDG home) run a copy of their own beside it.
    EXPECT_EQ(claimFromChild({root + "/other-data", root + "/other-config"}, run(runA)), 0);
    // …with a socket of its own: the first one's is still there to hand over.
    EXPECT_TRUE(fs::exists(run(runA) + "/" + InstanceLock::socketName(guarded).value()));
}

TEST_F(InstanceLockTest, TwoNamesForOneFolderAreOneLock) {
    fs::create_directories(guarded[0]);
    fs::create_directory_symlink(guarded[0], root + "/alias");
    // One folder as both data and settings folder: its lock is taken once, not refused by itself.
    auto claim = InstanceLock::claim(files, {guarded[0], root + "/alias"}, run(runA));
    ASSERT_TRUE(claim && *claim);
    // Reached through the other name, it is the same lock and the same socket.
    EXPECT_EQ(claimFromChild({root + "/alias"}, run(runA)), 1);
    EXPECT_EQ(InstanceLock::socketName({guarded[0]}).value(),
              InstanceLock::socketName({root + "/alias/"}).value());
    const pid_t asking = spawn([this] {
        return InstanceLock::askToRaise({root + "/alias", guarded[0]}, run(runA)) ? 1 : 0;
    });
    pollfd p{(*claim)->handoverDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1);
    EXPECT_EQ((*claim)->takeRaiseRequests(), 1u);
    EXPECT_EQ(exitCode(asking), 0);
}

TEST_F(InstanceLockTest, TheLockDiesWithItsHolderAndStaleFilesNeverBlock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = spawn([&] {
        ::close(ready[0]);
        PosixFileSystem childFiles;
        auto claim = InstanceLock::claim(childFiles, guarded, run(runA));
        if (!claim || !*claim) return 2;
        (void)!::write(ready[1], "x", 1);
        for (;;) ::pause();  // runs until killed
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(*InstanceLock::claim(files, guarded, run(runA)));

    // Killed: no destructor ran, so its lock files and socket are left behind.
    ::kill(first, SIGKILL);
    EXPECT_EQ(exitCode(first), 128 + SIGKILL);
    const auto socket = run(runA) + "/" + InstanceLock::socketName(guarded).value();
    for (const auto& folder : guarded) EXPECT_TRUE(fs::exists(fs::path(folder) / "lumivex.lock"));
    EXPECT_TRUE(fs::exists(socket));
    // Nobody listens any more: a launch asking now is told so at once, never hangs.
    EXPECT_TRUE(InstanceLock::askToRaise(guarded, run(runA)));

    auto claim = InstanceLock::claim(files, guarded, run(runA));
    ASSERT_TRUE(claim);
    ASSERT_TRUE(*claim);
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 1);
    claim->reset();  // a clean exit releases it as well, and takes its socket along
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 0);
}

TEST_F(InstanceLockTest, NothingButAPlainFileOfOursIsUsedAsTheLock) {
    fs::create_directories(guarded[0]);
    const auto lockPath = fs::path(guarded[0]) / InstanceLock::kLockName;
    fs::create_symlink(fs::path(root) / "elsewhere", lockPath);
    EXPECT_FALSE(InstanceLock::claim(files, guarded, run(runA)));
    EXPECT_FALSE(fs::exists(fs::path(root) / "elsewhere"));
    fs::remove(lockPath);
    fs::create_directory(lockPath);
    EXPECT_FALSE(InstanceLock::claim(files, guarded, run(runA)));
    // Refused before the settings folder was locked: nothing is left held.
    fs::remove(lockPath);
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 0);
}

TEST_F(InstanceLockTest, WithoutAHandoverFolderTheLockStillHolds) {
    auto claim = InstanceLock::claim(files, guarded, "");
    ASSERT_TRUE(claim && *claim);
    EXPECT_EQ((*claim)->handoverDescriptor(), -1);
    EXPECT_EQ((*claim)->takeRaiseRequests(), 0u);
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 1);
    // A socket path too long for the system: the lock holds, the problem is told.
    const std::string deep = root + "/" + std::string(120, 'r');
    fs::create_directory(deep);
    claim->reset();
    auto longer = InstanceLock::claim(files, guarded, deep);
    ASSERT_TRUE(longer && *longer);
    EXPECT_NE((*longer)->handoverProblem(), "");
    EXPECT_EQ(claimFromChild(guarded, run(runA)), 1);
}

TEST_F(InstanceLockTest, AskingWhereNoCopyRunsFailsAtOnce) {
    EXPECT_TRUE(InstanceLock::askToRaise(guarded, run(runA)));  // no lock files yet
    ASSERT_TRUE(*InstanceLock::claim(files, guarded, ""));      // made, then released
    EXPECT_TRUE(InstanceLock::askToRaise(guarded, run(runA)));
    EXPECT_TRUE(InstanceLock::askToRaise(guarded, run(runA) + "/missing"));
}

TEST(InstanceLockFolders, TheDataAndSettingsFoldersAreGuarded) {
    testing::TestMemoryFileSystem fs;
    EXPECT_EQ(InstanceLock::guardedFolders(fs),
              (std::vector<std::string>{"/home/test/.local/share/lumivex",
                                        "/home/test/.config/lumivex"}));
}

// The hand-over socket lives only in a folder no one else may enter: any permission for the group
// or for others, even search alone (0701), rules a folder out.
TEST(InstanceLockFolders, TheRuntimeFolderWhenPrivateElseAPrivateFolderOfOurOwn) {
    const std::string own = "/tmp/lumivex-" + std::to_string(::getuid());
    for (const unsigned mode : {0700u, 0701u, 0702u, 0704u, 0710u, 0720u, 0740u, 0755u, 0777u}) {
        SCOPED_TRACE(mode);
        testing::TestMemoryFileSystem fs;
        ASSERT_FALSE(fs.createDirectories("/run/user/1000", 0700));
        ASSERT_FALSE(fs.setPermissions("/run/user/1000", mode));
        EXPECT_EQ(*InstanceLock::handoverFolder(fs), mode == 0700 ? "/run/user/1000" : own);

        // The fall-back of our own, made 0700, is held to the same rule when it was there before.
        ASSERT_FALSE(fs.setPermissions("/run/user/1000", 0755));
        ASSERT_FALSE(fs.createDirectories(own, 0700));
        ASSERT_FALSE(fs.setPermissions(own, mode));
        EXPECT_EQ(InstanceLock::handoverFolder(fs).ok(), mode == 0700);
    }
    // Someone else got there first: never used.
    testing::TestMemoryFileSystem fs;
    ASSERT_FALSE(fs.createDirectories("/run/user/1000", 0755));
    EXPECT_EQ(*InstanceLock::handoverFolder(fs), own);
    EXPECT_EQ(fs.mode(own), 0700u);
    ASSERT_FALSE(fs.remove(own));
    fs.makeSymlink(own);
    EXPECT_FALSE(InstanceLock::handoverFolder(fs));
    ASSERT_FALSE(fs.remove(own));
    ASSERT_FALSE(fs.createDirectories(own, 0700));
    fs.setOwner(own, ::getuid() + 1);
    EXPECT_FALSE(InstanceLock::handoverFolder(fs));
}

}  // namespace
}  // namespace lumivex
