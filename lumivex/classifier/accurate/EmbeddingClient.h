#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lumivex/classifier/AccurateTier.h"
#include "lumivex/classifier/accurate/LiveServers.h"
#include "lumivex/classifier/accurate/ServerSession.h"
#include "lumivex/classifier/accurate/ServerTransport.h"
#include "lumivex/classifier/accurate/SocketDirectory.h"
#include "lumivex/classifier/model/GGUFHeader.h"
#include "lumivex/classifier/model/HeadResources.h"
#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/ProcessSignalGuard.h"
#include "lumivex/platform/loop/WorkLife.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/ports/ProcessTable.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"

namespace lumivex {

class ModelStore;

// The accurate tier: starts and supervises the embedding server child, reaches it over HTTP on
// a Unix-domain socket, and judges texts with the embeddings it returns.
//
// Everything but the blocking work runs on the main loop: start, stop, classify and every
// completion. The health wait, the head's loading and the verdicts run on the client's own
// queue. The loop, the file system, the launcher, the process table and the log must outlive the
// client; its end waits for the work under way, and work that comes later (a queued probe or
// verdict, a child's exit seen by its watcher) touches none of them.
class EmbeddingClient final : public AccurateClassifier {
  public:
    static constexpr const char* queueLabel = "lumivex.accurate-classifier";
    static constexpr double healthWaitLimit = 45;        // seconds for a new server to answer
    static constexpr double healthProbeTimeout = 2;      // seconds per probe at most
    static constexpr double healthProbeInterval = 0.25;  // seconds between probes
    static constexpr int timeoutsBeforeRestart = 3;      // verdicts in a row without a result

    // What the client runs on.
    struct Services {
        MainLoop& loop;
        std::shared_ptr<WorkQueue>
            queue;  // a serial queue of its own ("lumivex.accurate-classifier")
        FileSystem& fileSystem;
        ProcessLauncher& launcher;
        ProcessTable& processes;
        std::shared_ptr<ServerTransport> transport;
        std::shared_ptr<DiagnosticsLog> log;
        std::shared_ptr<LiveServers> liveServers = LiveServers::shared();
        // The environment the server's is made from (this process's).
        std::function<std::vector<std::string>()> baseEnvironment = currentEnvironment;
        // Seconds a retired child has to end after SIGTERM before it gets SIGKILL.
        double terminationGrace = 5;
    };

    // Where the model, the server and the head come from.
    struct Resources {
        // Checks the model file; answers once, on the main loop or at once.
        std::function<void(std::function<void(bool)>)> modelReadinessVerifier;
        std::function<std::optional<std::string>()> serverBinary;
        std::function<std::string()> ggufLocation;
        // The model file's header facts.
        std::function<std::optional<GGUFHeader::Facts>(const std::string&)> headerFacts;
        // Loads the head, its labels and the coarse ensemble (blocking; on the client's queue).
        std::function<std::optional<HeadResources>()> loadHead;

        // The app's own: the store's verification, the bundled server and model, the head from
        // the app's resources.
        static Resources bundled(FileSystem& fs, ModelStore& store);
    };

    EmbeddingClient(Services services, Resources resources);

    // The app's accurate tier: the bundled server and model, real child processes, HTTP over the
    // socket, its own serial queue from `queues`. The store, the file system and the loop must
    // outlive it.
    static std::shared_ptr<EmbeddingClient> bundled(MainLoop& loop, WorkQueues& queues,
                                                    FileSystem& fs, ModelStore& store,
                                                    std::shared_ptr<DiagnosticsLog> log);
    ~EmbeddingClient() override;
    EmbeddingClient(const EmbeddingClient&) = delete;
    EmbeddingClient& operator=(const EmbeddingClient&) = delete;

    // AccurateClassifier
    bool ready() const override { return ready_; }
    std::optional<std::string> failure() const override { return failure_; }
    void start(StartDone done) override;
    void classify(std::string text, std::string host, ClassifyDone done) override;
    void stop() override;
    void endSession(std::string_view cause, std::string failure) override;

    // The session of the latest launch (kept after it is retired), for tests and diagnostics.
    std::shared_ptr<ServerSession> activeSession() const { return activeSession_; }
    bool starting() const { return starting_; }

    // Process-wide guards, for the app shell.
    //
    // Installs the termination guard once: on SIGTERM, SIGINT or SIGHUP every live server gets
    // SIGTERM, then the app ends through the signal it received.
    static bool installTerminationGuard(SignalGuard& guard = PosixSignalGuard::shared(),
                                        std::shared_ptr<LiveServers> live = LiveServers::shared());
    // SIGTERM to every live server; returns at once.
    static void terminateLiveServers(
        const std::shared_ptr<LiveServers>& live = LiveServers::shared());
    // "llama-server" in the app's resources; none when there is no resources folder. Whether the
    // file exists is not checked.
    static std::optional<std::string> bundledServerBinary();
    // Terminates servers of `binary` that an earlier run left behind; with a loop, the ones still
    // running after `grace` seconds get SIGKILL.
    static void reapOrphanedServers(const std::string& binary, ProcessTable& processes,
                                    DiagnosticsLog& log,
                                    const LiveServers& live = *LiveServers::shared(),
                                    MainLoop* loop = nullptr, double grace = 5);

  private:
    struct Core;
    struct HealthWait;
    using Relaunch = std::function<void()>;

    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    void startOnMain(StartDone done);
    void finishModelVerification(bool ok, std::uint64_t generation);
    void spawnServer(const std::string& binary, std::vector<std::string> arguments,
                     const std::string& socketPath, std::uint64_t generation, Relaunch relaunch);
    void completeHealthWait(const std::shared_ptr<ServerSession>& session, std::uint64_t generation,
                            bool healthy, bool loaded);
    void finishStart(StartOutcome outcome);
    void retire(const std::shared_ptr<ServerSession>& session);
    void terminateChild(const std::shared_ptr<ChildProcess>& child);
    void endSessionOf(const std::shared_ptr<ServerSession>& session, std::string_view cause,
                      std::string failure);
    void stopOnMain();
    std::optional<PeerIdentity> peerOf(const ServerSession& session) const;

    Services services_;
    Resources resources_;
    std::shared_ptr<Core> core_;
    std::thread::id mainThread_;
    SocketDirectory socketDirectory_;
    uid_t owner_;

    std::shared_ptr<ChildProcess> process_;  // the last child launched
    std::shared_ptr<ServerSession> activeSession_;
    bool starting_ = false;
    std::uint64_t startGeneration_ = 0;
    std::vector<StartDone> startCallbacks_;
    bool ready_ = false;
    std::optional<std::string> failure_;

    Lifetime lifetime_;  // last: callbacks see the client gone before anything else goes
};

}  // namespace lumivex
