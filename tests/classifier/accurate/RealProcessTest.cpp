// Real child processes: the POSIX launcher, the process table, orphan reaping and the
// termination guard, with the stand-in embedding server as the child.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>

#include "RealServer.h"
#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/classifier/accurate/LiveServers.h"
#include "lumivex/platform/ports/ProcessTable.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessTable.h"
#include "support/ProcessFakes.h"

extern char** environ;

namespace lumivex {
namespace {

using testing::TempFolder;
using testing::TraceFifo;

// Collects how children ended.
struct Exits {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<pid_t, ProcessExit> ended;

    ProcessLauncher::ExitHandler handler(std::shared_ptr<LiveServers> live = nullptr) {
        return [this, live](pid_t pid, ProcessExit how) {
            if (live) live->untrack(pid);
            std::lock_guard lock(mutex);
            ended[pid] = how;
            changed.notify_all();
        };
    }
    std::optional<ProcessExit> waitFor(pid_t pid, double seconds = 20) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::duration<double>(seconds),
                         [&] { return ended.count(pid) > 0; });
        if (!ended.count(pid)) return std::nullopt;
        return ended[pid];
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PosixLauncher, AChildStartsWithACleanSignalStateAndEndsOnSigterm) {
    TempFolder folder;
    TraceFifo trace(folder.path + "/trace");
    const std::string model = folder.file("model.gguf", "GGUF");
    PosixProcessLauncher launcher;
    Exits exits;

    // This process ignores SIGTERM and this thread blocks it while launching: the child must not
    // inherit either, or it would never stop.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &previous);
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &saved);
    auto launched =
        launcher.launch(LaunchRequest{testing::standInServer(),
                                      testing::serverArguments(model, folder.path + "/s.sock"),
                                      testing::serverEnvironment("", trace.path())},
                        exits.handler());
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ::sigaction(SIGTERM, &previous, nullptr);

    ASSERT_TRUE(launched) << launched.error().message;
    auto child = launched.value();
    ASSERT_TRUE(trace.waitFor("listening"));
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(child->terminate());
    EXPECT_EQ(exits.waitFor(child->pid()), (ProcessExit{true, SIGTERM}));
    EXPECT_TRUE(trace.waitFor("sigterm"));
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(child->sendSignal(SIGKILL));  // never signals an id that may be reused
}

TEST(PosixLauncher, TheChildSeesOnlyItsOwnEnvironmentDescriptorsAndSignalState) {
    TempFolder folder;
    const std::string report = folder.path + "/report";
    PosixProcessLauncher launcher;
    Exits exits;
    const int leaked = ::dup(STDERR_FILENO);  // a descriptor without close-on-exec
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &previous);
    auto launched = launcher.launch(
        LaunchRequest{"/bin/sh",
                      {"-c",
                       "{ readlink /proc/self/fd/0; ls /proc/self/fd | tr '\\n' ' '; echo; "
                       "grep -E '^(SigBlk|SigIgn)' /proc/self/status; echo \"$ONLY\"; } > \"$0\"",
                       report},
                      {"ONLY=this", "PATH=/usr/bin:/bin"}},
        exits.handler());
    ::sigaction(SIGHUP, &previous, nullptr);
    ::close(leaked);
    ASSERT_TRUE(launched);
    EXPECT_EQ(exits.waitFor(launched.value()->pid()), (ProcessExit{false, 0}));
    const std::string text = readFile(report);
    EXPECT_NE(text.find("/dev/null\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 1 2 3 \n"), std::string::npos)
        << text;  // ls's own listing descriptor is 3
    EXPECT_NE(text.find("SigBlk:\t0000000000000000"), std::string::npos) << text;
    EXPECT_NE(text.find("SigIgn:\t0000000000000000"), std::string::npos) << text;
    EXPECT_NE(text.find("this\n"), std::string::npos) << text;
}

TEST(PosixLauncher, ExitStatusesAndFailedExecs) {
    TempFolder folder;
    const std::string model = folder.file("model.gguf", "GGUF");
    PosixProcessLauncher launcher;
    Exits exits;
    auto args = testing::serverArguments(model, folder.path + "/s.sock");

    auto dies = launcher.launch(
        {testing::standInServer(), args, testing::serverEnvironment("die-at-start", "")},
        exits.handler());
    ASSERT_TRUE(dies);
    EXPECT_EQ(exits.waitFor(dies.value()->pid()), (ProcessExit{false, 1}));

    auto wrongArgs = args;
    wrongArgs[6] = "512";
    auto refuses = launcher.launch(
        {testing::standInServer(), wrongArgs, testing::serverEnvironment("", "")}, exits.handler());
    ASSERT_TRUE(refuses);
    EXPECT_EQ(exits.waitFor(refuses.value()->pid()), (ProcessExit{false, 2}));

    auto missing = launcher.launch({folder.path + "/no-such-server", args, {}}, exits.handler());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_EQ(missing.error().message, "No such file or directory");
    auto notExecutable = launcher.launch({model, args, {}}, exits.handler());
    ASSERT_FALSE(notExecutable);
    EXPECT_EQ(notExecutable.error().code, EACCES);
}

TEST(PosixProcessTable, DescribesThisProcessAndItsChildren) {
    PosixProcessTable table;
    const ProcessInfo self = table.self();
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_EQ(self.parent, ::getppid());
    EXPECT_EQ(self.owner, ::getuid());
    EXPECT_NE(self.executable.find("tests_classifier_accurate"), std::string::npos);
    EXPECT_GT(self.startTime, 0u);
    const auto ids = table.processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), ::getpid()), ids.end());
    EXPECT_FALSE(table.info(0));
    // A description that no longer matches (another start time) is never signalled.
    ProcessInfo stale = self;
    stale.startTime += 1;
    EXPECT_FALSE(table.signal(stale, 0));
    EXPECT_TRUE(table.signal(self, 0));
}

TEST(RealServers, TerminateLiveServersStopsEveryTrackedChild) {
    TempFolder folder;
    TraceFifo trace(folder.path + "/trace");
    const std::string model = folder.file("model.gguf", "GGUF");
    PosixProcessLauncher launcher;
    auto live = std::make_shared<LiveServers>();
    Exits exits;
    auto launched = launcher.launch(
        {testing::standInServer(), testing::serverArguments(model, folder.path + "/s.sock"),
         testing::serverEnvironment("", trace.path())},
        exits.handler(live));
    ASSERT_TRUE(launched);
    live->track(launched.value());
    ASSERT_TRUE(trace.waitFor("listening"));
    EmbeddingClient::terminateLiveServers(live);
    EXPECT_EQ(exits.waitFor(launched.value()->pid()), (ProcessExit{true, SIGTERM}));
    EXPECT_TRUE(trace.waitFor("sigterm"));
    EXPECT_TRUE(live->pids().empty());
}

// Starts the server as a real orphan: a shell starts it in the background and exits.
pid_t startOrphan(const std::string& binary, const std::vector<std::string>& args,
                  const std::string& tracePath) {
    std::vector<std::string> argv{"/bin/sh", "-c", "\"$0\" \"$@\" </dev/null >/dev/null 2>&1 &",
                                  binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    auto env = testing::serverEnvironment("", tracePath);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    pid_t shell = 0;
    if (::posix_spawn(&shell, "/bin/sh", nullptr, nullptr, cargv.data(), cenv.data()) != 0)
        return -1;
    ::waitpid(shell, nullptr, 0);
    return shell;
}

TEST(RealServers, OrphansOfTheServerBinaryAreReapedAndOwnChildrenAreNot) {
    TempFolder folder;
    // A copy of its own, so that no other test's reaping touches this test's orphan.
    const std::string binary = folder.path + "/server-copy";
    ASSERT_EQ(std::system(("cp '" + testing::standInServer() + "' '" + binary + "'").c_str()), 0);
    const std::string model = folder.file("model.gguf", "GGUF");
    TraceFifo orphanTrace(folder.path + "/orphan-trace");
    TraceFifo childTrace(folder.path + "/child-trace");

    ASSERT_GT(startOrphan(binary, testing::serverArguments(model, folder.path + "/orphan.sock"),
                          orphanTrace.path()),
              0);
    ASSERT_TRUE(orphanTrace.waitFor("listening"));
    const std::string start = orphanTrace.lines().front();  // "start <pid>"
    const pid_t orphan = static_cast<pid_t>(std::stol(start.substr(6)));

    PosixProcessLauncher launcher;
    Exits exits;
    auto child =
        launcher.launch({binary, testing::serverArguments(model, folder.path + "/child.sock"),
                         testing::serverEnvironment("", childTrace.path())},
                        exits.handler());
    ASSERT_TRUE(child);
    ASSERT_TRUE(childTrace.waitFor("listening"));

    PosixProcessTable table;
    MemoryLog log;
    LiveServers live;
    EmbeddingClient::reapOrphanedServers(binary, table, log, live);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"reaped 1 orphaned classifier server(s)"});
    EXPECT_TRUE(orphanTrace.waitFor("sigterm"));
    EXPECT_TRUE(testing::waitForEnd(orphan));
    EXPECT_TRUE(child.value()->isRunning());
    EXPECT_EQ(childTrace.count("sigterm"), 0u);

    // Another program's path reaps nothing.
    log.clear();
    EmbeddingClient::reapOrphanedServers(folder.path + "/other", table, log, live);
    EXPECT_TRUE(log.lines().empty());
    child.value()->terminate();
    EXPECT_TRUE(exits.waitFor(child.value()->pid()));
}

// The guard runs in a process of its own (a death test): SIGTERM to the app stops its servers and
// ends the app through SIGTERM.
TEST(RealServersDeathTest, TheTerminationGuardStopsTheServersAndEndsThroughTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempFolder folder("lumivex-guard-test", "LUMIVEX_GUARD_TEST_FOLDER");
    ASSERT_FALSE(folder.path.empty());
    const std::string marker = folder.path + "/stopped";
    const std::string pidFile = marker + ".pid";

    EXPECT_EXIT(
        {
            const std::string& base = marker;
            auto live = LiveServers::shared();
            EmbeddingClient::installTerminationGuard(PosixSignalGuard::shared(), live);
            // A fake child records that it was told to stop; a real server runs beside it.
            auto fake = std::make_shared<FakeChildProcess>(99'999, [base](pid_t, ProcessExit how) {
                std::ofstream(base) << "terminated by " << how.status << "\n";
            });
            live->track(fake);
            static PosixProcessLauncher launcher;
            std::ofstream(base + ".model") << "GGUF";
            auto server =
                launcher.launch({testing::standInServer(),
                                 testing::serverArguments(base + ".model", base + ".sock"),
                                 testing::serverEnvironment("", "")},
                                [live](pid_t pid, ProcessExit) { live->untrack(pid); });
            if (!server) std::_Exit(3);
            live->track(server.value());
            std::ofstream(base + ".pid") << server.value()->pid() << "\n";
            ::kill(::getpid(), SIGTERM);
            for (;;) ::pause();
        },
        ::testing::KilledBySignal(SIGTERM), "");

    EXPECT_EQ(readFile(marker), "terminated by 15\n");
    const std::string pidText = readFile(pidFile);
    ASSERT_FALSE(pidText.empty());
    EXPECT_TRUE(testing::waitForEnd(static_cast<pid_t>(std::stol(pidText))));
}

}  // namespace
}  // namespace lumivex
