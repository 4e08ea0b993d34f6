#include <gtest/gtest.h>

#include "AccurateFixtures.h"
#include "lumivex/classifier/accurate/AccurateModelState.h"

namespace lumivex {
namespace {

using testing::ClientRig;

bool hasLine(const MemoryLog& log, std::string_view prefix) {
    for (const auto& line : log.lines()) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TEST(EmbeddingClientStart, LaunchesTheServerWithTheContractsCommandLineAndStarts) {
    ClientRig rig;
    auto& client = rig.make();
    const auto outcomes = rig.startAndSettle();

    ASSERT_EQ(outcomes, std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_TRUE(client.ready());
    EXPECT_FALSE(client.failure());
    EXPECT_TRUE(rig.log->contains("ok"));
    EXPECT_EQ(rig.headLoads, 1);

    const auto requests = rig.launcher.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& launch = requests[0];
    EXPECT_EQ(launch.executable, ClientRig::binary);
    const std::string socket = client.activeSession()->socketPath;
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"--embeddings", "-m", ClientRig::model, "--host", socket,
                                        "-c", "192", "-b", "192", "-ub", "192", "-np", "1", "-t",
                                        "2", "--cache-ram", "0", "--offline"}));
    // The socket sits in the private runtime folder under a fresh name.
    EXPECT_EQ(socket.rfind("/run/user/1000/lumivex-eg-", 0), 0u);
    EXPECT_EQ(socket.size(), std::string("/run/user/1000/lumivex-eg-XXXXXXXX.sock").size());
    // The app's environment with three values set, the rest kept.
    EXPECT_EQ(launch.environment,
              (std::vector<std::string>{"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "HOME=/tmp",
                                        "GGML_METAL_NO_RESIDENCY=1"}));
    // The health probe went to that socket, checking the peer is the child.
    const auto probes = rig.transport->requestsTo("/health");
    ASSERT_FALSE(probes.empty());
    EXPECT_EQ(probes[0].socketPath, socket);
    EXPECT_EQ(probes[0].method, "GET");
    EXPECT_FALSE(probes[0].body);
    EXPECT_LE(probes[0].timeout, 2.0);
    ASSERT_TRUE(probes[0].peer);
    EXPECT_EQ(probes[0].peer->pid, rig.launcher.lastChild()->pid());
    EXPECT_EQ(rig.live->pids(), std::vector<pid_t>{rig.launcher.lastChild()->pid()});
}

TEST(EmbeddingClientStart, StartsJoinTheRunningStartAndReadyAnswersAtOnce) {
    ClientRig rig;
    auto& client = rig.make();
    std::vector<std::string> order;
    client.start(
        [&](StartOutcome o) { order.push_back("a:" + std::to_string(static_cast<int>(o.kind))); });
    client.start(
        [&](StartOutcome o) { order.push_back("b:" + std::to_string(static_cast<int>(o.kind))); });
    rig.loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"a:2", "b:2"}));
    EXPECT_EQ(rig.launcher.requests().size(), 1u);
    EXPECT_EQ(rig.verifications, 1);

    // Ready: started again before start returns, with no verification and no child.
    bool answered = false;
    client.start([&](StartOutcome o) {
        answered = true;
        EXPECT_EQ(o, StartOutcome::started());
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(rig.verifications, 1);
    EXPECT_EQ(rig.launcher.requests().size(), 1u);
}

TEST(EmbeddingClientStart, StopDuringTheHealthWaitCallsOffTheStartAndRetiresItsChild) {
    ClientRig rig;
    rig.transport->handler = [](const ExchangeRequest&) { return SocketReply::refused(); };
    auto& client = rig.make();
    std::vector<StartOutcome> outcomes;
    client.start([&](StartOutcome o) { outcomes.push_back(o); });
    rig.loop.runUntilIdle();
    rig.loop.advance(3);  // probing
    ASSERT_TRUE(outcomes.empty());
    const auto child = rig.launcher.lastChild();
    const std::string socket = client.activeSession()->socketPath;

    // The waiting caller hears it before stop returns, with the tier already stopped.
    bool readyWhenCalledOff = true;
    client.start([&](StartOutcome) { readyWhenCalledOff = client.ready(); });
    client.stop();
    EXPECT_EQ(outcomes, std::vector<StartOutcome>{
                            StartOutcome::terminal("The accurate classifier was stopped.")});
    EXPECT_FALSE(readyWhenCalledOff);
    rig.loop.runUntilIdle();
    EXPECT_FALSE(client.ready());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->signalsReceived(), std::vector<int>{SIGTERM});
    EXPECT_NE(std::find(rig.fs.removed.begin(), rig.fs.removed.end(), socket),
              rig.fs.removed.end());
    EXPECT_TRUE(rig.live->pids().empty());
    EXPECT_TRUE(rig.log->contains("child died: signal 15"));

    rig.loop.advance(60);
    EXPECT_EQ(outcomes.size(), 1u);  // the wait ended without a second outcome
    EXPECT_FALSE(rig.log->contains("FAILED: The accurate classifier was stopped."));
}

TEST(EmbeddingClientStart, ACallerThatStartsAgainWhenCalledOffGetsAFreshStart) {
    ClientRig rig;
    auto& client = rig.make();
    std::vector<StartOutcome> first;
    std::vector<StartOutcome> second;
    client.start([&](StartOutcome o) {
        first.push_back(o);
        client.start([&](StartOutcome again) { second.push_back(again); });
    });
    client.stop();
    ASSERT_EQ(first, std::vector<StartOutcome>{
                         StartOutcome::terminal("The accurate classifier was stopped.")});
    EXPECT_TRUE(second.empty());

    rig.loop.runUntilIdle();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second, std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_EQ(rig.launcher.requests().size(), 1u);  // the called-off start launched nothing
    EXPECT_TRUE(client.ready());
}

TEST(EmbeddingClientStart, AChildThatDiesAtStartIsRelaunchedOnceWithNoRepack) {
    ClientRig rig;
    rig.transport->handler = [](const ExchangeRequest&) { return SocketReply::refused(); };
    rig.launcher.onLaunch = [](FakeChildProcess& child) { child.exit(ProcessExit{false, 1}); };
    auto& client = rig.make();
    std::vector<StartOutcome> outcomes;
    client.start([&](StartOutcome o) { outcomes.push_back(o); });
    rig.loop.runUntilIdle();

    const auto requests = rig.launcher.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].arguments.back(), "--no-repack");
    EXPECT_EQ(requests[0].arguments.size() + 1, requests[1].arguments.size());
    EXPECT_EQ(requests[0].arguments[4], requests[1].arguments[4]);  // the same socket path
    EXPECT_EQ(client.activeSession()->generation, 1u);
    EXPECT_TRUE(rig.log->contains("child died: exit 1"));

    // The second death goes unnoticed: the start times out 45 s after the relaunch.
    rig.loop.advance(44.5);
    EXPECT_TRUE(outcomes.empty());
    rig.loop.advance(1);
    EXPECT_EQ(outcomes, std::vector<StartOutcome>{StartOutcome::retry(
                            "The accurate classifier timed out during startup.")});
    EXPECT_EQ(rig.launcher.requests().size(), 2u);
    EXPECT_EQ(client.failure(), "The accurate classifier timed out during startup.");
}

TEST(EmbeddingClientStart, ARelaunchedServerThatAnswersStarts) {
    ClientRig rig;
    int launches = 0;
    rig.launcher.onLaunch = [&](FakeChildProcess& child) {
        if (++launches == 1) child.exit(ProcessExit{true, SIGSEGV});
    };
    auto& client = rig.make();
    EXPECT_EQ(rig.startAndSettle(), std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_TRUE(client.ready());
    EXPECT_TRUE(rig.log->contains("child died: signal 11"));
    EXPECT_EQ(rig.launcher.requests().size(), 2u);
}

// A runtime folder that makes the socket path exactly `total` bytes long ("/" + 24-byte name).
std::string runtimeFolderFor(std::size_t total) {
    return "/" + std::string(total - 25 - 1, 'r');
}

struct FailureCase {
    const char* name;
    std::function<void(ClientRig&)> arrange;
    StartOutcome expected;
    std::vector<std::string> extraLines;
    std::size_t launches;
};

TEST(EmbeddingClientStart, FailureTable) {
    const std::vector<FailureCase> cases{
        {"verifier false, model present",
         [](ClientRig& r) { r.verifierAnswer = false; },
         StartOutcome::retry("The accurate on-device model failed its integrity check."),
         {},
         0},
        {"verifier false, model absent",
         [](ClientRig& r) {
             r.verifierAnswer = false;
             r.fs.memory.remove(ClientRig::model);
         },
         StartOutcome::terminal("The accurate on-device model is not installed."),
         {},
         0},
        {"no server binary location",
         [](ClientRig& r) { r.serverBinary.reset(); },
         StartOutcome::terminal("The bundled accurate-classifier runtime is missing."),
         {},
         0},
        {"server binary missing",
         [](ClientRig& r) { r.fs.memory.remove(ClientRig::binary); },
         StartOutcome::terminal("The bundled accurate-classifier runtime is missing."),
         {},
         0},
        {"server binary not executable",
         [](ClientRig& r) { r.fs.memory.put(ClientRig::binary, "#!", 0644); },
         StartOutcome::terminal("The bundled accurate-classifier runtime is missing."),
         {},
         0},
        {"model file missing after verification",
         [](ClientRig& r) { r.fs.memory.remove(ClientRig::model); },
         StartOutcome::terminal("The accurate classifier model file is missing."),
         {},
         0},
        {"no header facts",
         [](ClientRig& r) { r.facts.reset(); },
         StartOutcome::retry("The accurate classifier model file is not the pinned GGUF export."),
         {"FAILED: GGUF header assertions failed for embeddinggemma-300M-Q8_0.gguf"},
         0},
        {"wrong tensor count",
         [](ClientRig& r) { r.facts->tensorCount = 315; },
         StartOutcome::retry("The accurate classifier model file is not the pinned GGUF export."),
         {},
         0},
        {"no pooling type",
         [](ClientRig& r) { r.facts->poolingType.reset(); },
         StartOutcome::retry("The accurate classifier model file is not the pinned GGUF export."),
         {},
         0},
        {"embedding length 1024",
         [](ClientRig& r) { r.facts->embeddingLength = 1024; },
         StartOutcome::retry("The accurate classifier model file is not the pinned GGUF export."),
         {},
         0},
        {"no dense_3 tensors",
         [](ClientRig& r) { r.facts->hasDense3Tensors = false; },
         StartOutcome::retry("The accurate classifier model file is not the pinned GGUF export."),
         {},
         0},
        {"socket path of 93 bytes",
         [](ClientRig& r) { r.fs.runtime = runtimeFolderFor(93); },
         StartOutcome::terminal("The classifier socket path is too long."),
         {},
         0},
        {"launch fails twice",
         [](ClientRig& r) {
             r.launcher.failures = {Error{ENOENT, "No such file or directory"},
                                    Error{EACCES, "Permission denied"}};
         },
         StartOutcome::retry("The accurate classifier didn't start: Permission denied"),
         {},
         2},
        {"healthy, head missing",
         [](ClientRig& r) { r.head.reset(); },
         StartOutcome::terminal("The accurate classifier resources are missing."),
         {},
         1},
        {"never healthy, head missing",
         [](ClientRig& r) {
             r.head.reset();
             r.transport->handler = [](const ExchangeRequest&) {
                 return SocketReply::response(503, "{}");
             };
         },
         StartOutcome::terminal("The accurate classifier resources are missing."),
         {},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRig rig;
        c.arrange(rig);
        auto& client = rig.make();
        std::vector<StartOutcome> outcomes;
        client.start([&](StartOutcome o) { outcomes.push_back(o); });
        rig.loop.runUntilIdle();
        rig.loop.advance(46);
        ASSERT_EQ(outcomes, std::vector<StartOutcome>{c.expected});
        EXPECT_FALSE(client.ready());
        EXPECT_EQ(client.failure(), c.expected.reason);
        if (c.expected.reason == kAccurateModelNotInstalled) {
            // A missing optional model is told as not installed, never as a failure.
            EXPECT_TRUE(rig.log->contains(
                "not installed: the optional accurate model; the native tier classifies"));
            EXPECT_FALSE(rig.log->contains("FAILED: " + c.expected.reason));
        } else {
            EXPECT_TRUE(rig.log->contains("FAILED: " + c.expected.reason));
        }
        for (const auto& line : c.extraLines) EXPECT_TRUE(rig.log->contains(line)) << line;
        EXPECT_EQ(rig.launcher.requests().size(), c.launches);
        for (const auto& child : rig.launcher.children()) EXPECT_FALSE(child->isRunning());
        EXPECT_TRUE(rig.live->pids().empty());
    }
}

TEST(EmbeddingClientStart, SocketPathOf92BytesIsUsed) {
    ClientRig rig;
    rig.fs.runtime = runtimeFolderFor(92);
    auto& client = rig.make();
    EXPECT_EQ(rig.startAndSettle(), std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_EQ(client.activeSession()->socketPath.size(), 92u);
}

TEST(EmbeddingClientStart, WithoutAPrivateRuntimeFolderTheSocketGoesInAFreshPrivateFolder) {
    ClientRig rig;
    rig.fs.runtime.reset();
    auto& client = rig.make();
    EXPECT_EQ(rig.startAndSettle(), std::vector<StartOutcome>{StartOutcome::started()});
    const std::string socket = client.activeSession()->socketPath;
    const std::string folder = parentPath(socket);
    EXPECT_EQ(folder.rfind("/tmp/lumivex-", 0), 0u);
    const auto info = rig.fs.info(folder);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isDirectory);
    EXPECT_EQ(info->mode & 0777, 0700u);
}

TEST(EmbeddingClientStart, AStaleSocketFileIsRemovedBeforeTheLaunch) {
    ClientRig rig;
    auto& client = rig.make();
    // The path is only known after the start; the removal is recorded in order before the launch.
    rig.startAndSettle();
    const std::string socket = client.activeSession()->socketPath;
    ASSERT_FALSE(rig.fs.removed.empty());
    EXPECT_EQ(rig.fs.removed.front(), socket);
}

TEST(EmbeddingClientStart, AnEndedSessionIsRetiredAndTheNextStartLaunchesAgain) {
    ClientRig rig;
    auto& client = rig.make();
    rig.startAndSettle();
    ASSERT_TRUE(client.ready());
    const auto first = rig.launcher.lastChild();
    client.endSession("test", "lost");
    EXPECT_FALSE(client.ready());
    EXPECT_EQ(client.failure(), "lost");
    EXPECT_FALSE(client.activeSession()->isActive());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(rig.log->contains("accurate tier lost: test, restarting"));
    EXPECT_EQ(rig.startAndSettle(), std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_EQ(rig.launcher.requests().size(), 2u);
    EXPECT_TRUE(client.ready());
}

TEST(EmbeddingClientStart, RetiringAChildThatIgnoresSigtermKillsItAfterTheGrace) {
    ClientRig rig;
    rig.launcher.onLaunch = [](FakeChildProcess& child) { child.setEndsOn({SIGKILL}); };
    auto& client = rig.make();
    rig.startAndSettle();
    const auto child = rig.launcher.lastChild();
    client.stop();
    EXPECT_TRUE(child->isRunning());
    rig.loop.advance(4.9);
    EXPECT_EQ(child->signalsReceived(), std::vector<int>{SIGTERM});
    rig.loop.advance(0.2);
    EXPECT_EQ(child->signalsReceived(), (std::vector<int>{SIGTERM, SIGKILL}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(rig.log->contains("child died: signal 9"));
}

TEST(EmbeddingClientStart, DestroyingTheClientRetiresItsServer) {
    ClientRig rig;
    rig.make();
    rig.startAndSettle();
    const auto child = rig.launcher.lastChild();
    rig.client.reset();
    EXPECT_FALSE(child->isRunning());
    rig.loop.advance(60);  // nothing left behind touches the client
}

// ---- orphans and the termination guard ----

ProcessInfo serverProcess(pid_t pid, pid_t parent, uid_t owner,
                          std::string exe = ClientRig::binary) {
    return ProcessInfo{pid, parent, owner, std::move(exe), static_cast<std::uint64_t>(pid) * 10};
}

TEST(EmbeddingClientOrphans, OnlyServersLeftByAnEarlierRunAreReaped) {
    ClientRig rig;
    const uid_t me = ::getuid();
    const pid_t self = rig.processes.self().pid;
    rig.processes.add(ProcessInfo{700, 1, me, "/usr/lib/systemd/systemd", 7});
    rig.processes.add(
        ProcessInfo{800, 700, me, rig.processes.self().executable, 8});  // another copy of the app
    rig.processes.add(serverProcess(501, 1, me));                        // orphan of init
    rig.processes.add(serverProcess(502, 700, me));    // orphan of the user manager
    rig.processes.add(serverProcess(503, self, me));   // our own child
    rig.processes.add(serverProcess(504, 800, me));    // another running copy's
    rig.processes.add(serverProcess(505, 1, me + 1));  // another user's
    rig.processes.add(serverProcess(506, 1, me, "/usr/bin/other-server"));  // another program
    rig.processes.add(serverProcess(507, 1, me), /*ignoresTerm=*/true);     // ignores SIGTERM

    EmbeddingClient::reapOrphanedServers(ClientRig::binary, rig.processes, *rig.log, *rig.live,
                                         &rig.loop, 5);
    EXPECT_EQ(rig.processes.signalsSent(),
              (std::vector<std::pair<pid_t, int>>{{501, SIGTERM}, {502, SIGTERM}, {507, SIGTERM}}));
    EXPECT_TRUE(rig.log->contains("reaped 3 orphaned classifier server(s)"));
    rig.loop.advance(5);
    EXPECT_EQ(rig.processes.signalsSent().back(), (std::pair<pid_t, int>{507, SIGKILL}));
    EXPECT_FALSE(rig.processes.info(507));
}

TEST(EmbeddingClientOrphans, EveryLaunchReapsFirstAndNothingIsLoggedWithoutOrphans) {
    ClientRig rig;
    rig.processes.add(serverProcess(501, 1, ::getuid()));
    rig.make();
    rig.startAndSettle();
    EXPECT_EQ(rig.processes.signalsSent(), (std::vector<std::pair<pid_t, int>>{{501, SIGTERM}}));
    EXPECT_TRUE(rig.log->contains("reaped 1 orphaned classifier server(s)"));
    rig.log->clear();
    EmbeddingClient::reapOrphanedServers(ClientRig::binary, rig.processes, *rig.log, *rig.live);
    EXPECT_FALSE(hasLine(*rig.log, "reaped"));
}

TEST(EmbeddingClientGuard, InstallsOnceAndStopsEveryLiveServerOnATerminatingSignal) {
    ClientRig rig;
    FakeSignalGuard guard;
    EXPECT_TRUE(EmbeddingClient::installTerminationGuard(guard, rig.live));
    EXPECT_FALSE(EmbeddingClient::installTerminationGuard(guard, rig.live));
    EXPECT_EQ(guard.guardedSignals(), (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));

    rig.make();
    rig.startAndSettle();
    const auto child = rig.launcher.lastChild();
    ASSERT_EQ(rig.live->pids().size(), 1u);
    guard.deliver(SIGTERM);
    EXPECT_EQ(child->signalsReceived(), std::vector<int>{SIGTERM});
    EXPECT_TRUE(rig.live->pids().empty());
    EXPECT_EQ(guard.endedBy(), SIGTERM);
}

}  // namespace
}  // namespace lumivex
