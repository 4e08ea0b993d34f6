#include "lumivex/classifier/accurate/EmbeddingClient.h"

#include "lumivex/classifier/accurate/AccurateModelState.h"

#include <unistd.h>

#include <algorithm>

#include "lumivex/classifier/accurate/AccurateVerdict.h"
#include "lumivex/classifier/accurate/OrphanReaper.h"
#include "lumivex/classifier/accurate/ServerContract.h"
#include "lumivex/classifier/model/ModelResources.h"
#include "lumivex/classifier/model/ModelStore.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessTable.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

namespace {

namespace reason {
constexpr const char* notRetired = "The accurate classifier's previous server has not retired yet.";
constexpr const char* integrity = "The accurate on-device model failed its integrity check.";
constexpr const char* notInstalled = kAccurateModelNotInstalled;
constexpr const char* runtimeMissing = "The bundled accurate-classifier runtime is missing.";
constexpr const char* modelMissing = "The accurate classifier model file is missing.";
constexpr const char* notPinned =
    "The accurate classifier model file is not the pinned GGUF export.";
constexpr const char* socketTooLong = "The classifier socket path is too long.";
constexpr const char* didNotStart = "The accurate classifier didn't start: ";
constexpr const char* resourcesMissing = "The accurate classifier resources are missing.";
constexpr const char* startupTimeout = "The accurate classifier timed out during startup.";
constexpr const char* stopped = "The accurate classifier was stopped.";
constexpr const char* gone = "The accurate classifier stopped.";
constexpr const char* notListening = "The accurate classifier's server stopped listening.";
constexpr const char* notAnswering = "The accurate classifier stopped answering.";
}  // namespace reason

// The facts of the one model export the tier was built for.
bool isPinnedExport(const std::optional<GGUFHeader::Facts>& facts) {
    return facts && facts->tensorCount == 316 && facts->poolingType == 1 &&
           facts->embeddingLength == 768 && facts->dense3FeatOut == 768 &&
           facts->hasDense2Tensors && facts->hasDense3Tensors;
}

bool isExecutableFile(const FileSystem& fs, const std::string& path) {
    const auto info = fs.info(path);
    if (!info) return false;
    if (info->isSymlink) return ::access(path.c_str(), X_OK) == 0 && !fs.isDirectory(path);
    return info->isRegular && (info->mode & 0111) != 0;
}

}  // namespace

// What the work on the client's queue needs; it stays alive for as long as that work does.
struct EmbeddingClient::Core {
    MainLoop& loop;
    // Weak: the client owns its queue, and queued work (which holds this) must never be what
    // keeps the queue alive, or the queue would end up destroying itself on its own thread.
    std::weak_ptr<WorkQueue> queue;
    std::shared_ptr<ServerTransport> transport;
    std::function<std::optional<HeadResources>()> loadHead;
    std::optional<HeadResources> head;  // written and read on the queue only
    // The loop, the transport (with the app's log behind it), the head's file system and the
    // children's watchers are used off the main thread only from inside; the client's end closes
    // it.
    std::shared_ptr<WorkLife> life = WorkLife::make();

    // The head is loaded once per client; a failed load is tried again at the next start.
    bool loadHeadOnce() {
        if (!head && loadHead) head = loadHead();
        return head.has_value();
    }
};

// Waits for a new server to answer its health probe: the head is loaded first, then the server
// is probed every quarter second until it answers, its child dies (relaunched once) or 45
// seconds have passed. Probes run on the client's queue, the pauses on the main loop.
struct EmbeddingClient::HealthWait : std::enable_shared_from_this<HealthWait> {
    std::shared_ptr<Core> core;
    std::weak_ptr<void> client;  // the client's lifetime; `owner` is used only while it holds
    EmbeddingClient* owner = nullptr;
    std::shared_ptr<ServerSession> session;
    std::optional<PeerIdentity> peer;
    Relaunch relaunch;  // called on the main loop only
    std::uint64_t generation = 0;
    double deadline = 0;
    bool loaded = false;

    void begin() {
        if (auto queue = core->queue.lock())
            queue->async([self = shared_from_this()] { self->loadThenProbe(); });
    }

    void loadThenProbe() {
        const auto inside = core->life->enter();
        if (!inside) return;  // the client has gone, and the file system may have too
        loaded = core->loadHeadOnce();
        deadline = core->loop.clock().elapsed() + healthWaitLimit;
        probe();
    }

    void probe() {
        const auto inside = core->life->enter();
        if (!inside) return;
        const double now = core->loop.clock().elapsed();
        // A retired session's wait can only end stale; there is nothing left to wait for.
        if (now >= deadline || !session->isActive()) return finish(false);
        if (relaunch && !session->childRunning()) {
            core->loop.post([self = shared_from_this()] {
                if (self->client.expired()) return;
                EmbeddingClient& c = *self->owner;
                if (c.starting_ && self->generation == c.startGeneration_) self->relaunch();
            });
            return;
        }
        const SocketReply reply = core->transport->exchange(
            ExchangeRequest{session->socketPath, std::string(ServerContract::healthMethod),
                            std::string(ServerContract::healthPath), std::nullopt,
                            std::min(deadline - now, healthProbeTimeout), peer});
        if (reply.isResponse(200)) return finish(true);
        core->loop.post([self = shared_from_this()] {
            self->core->loop.postAfter(healthProbeInterval, [self] {
                if (auto queue = self->core->queue.lock()) queue->async([self] { self->probe(); });
            });
        });
    }

    void finish(bool healthy) {
        core->loop.post([self = shared_from_this(), healthy] {
            if (self->client.expired()) return;
            self->owner->completeHealthWait(self->session, self->generation, healthy, self->loaded);
        });
    }
};

EmbeddingClient::EmbeddingClient(Services services, Resources resources)
    : services_(std::move(services)),
      resources_(std::move(resources)),
      core_(std::make_shared<Core>(
          Core{services_.loop, services_.queue, services_.transport, resources_.loadHead, {}})),
      mainThread_(std::this_thread::get_id()),
      socketDirectory_(services_.fileSystem, services_.processes.self().owner),
      owner_(services_.processes.self().owner) {}

EmbeddingClient::~EmbeddingClient() {
    if (activeSession_) retire(activeSession_);
    if (process_ && (!activeSession_ || process_ != activeSession_->process))
        terminateChild(process_);
    // The children are told to end first, so that an exchange under way with one ends soon.
    core_->life->close();
}

EmbeddingClient::Resources EmbeddingClient::Resources::bundled(FileSystem& fs, ModelStore& store) {
    Resources r;
    r.modelReadinessVerifier = [&store](std::function<void(bool)> done) {
        store.verifyGGUFReadyAsync(std::move(done));
    };
    r.serverBinary = [] { return bundledServerBinary(); };
    r.ggufLocation = [] {
        return joinPath(ModelStore::bundledGGUFDirectory(), ModelResources::ggufFileName);
    };
    r.headerFacts = [&fs](const std::string& path) { return GGUFHeader::readFacts(fs, path); };
    r.loadHead = [&fs] { return loadHeadResources(fs, HeadResourceLocations::bundled(fs)); };
    return r;
}

std::shared_ptr<EmbeddingClient> EmbeddingClient::bundled(MainLoop& loop, WorkQueues& queues,
                                                          FileSystem& fs, ModelStore& store,
                                                          std::shared_ptr<DiagnosticsLog> log) {
    // Stateless and needed for as long as any child runs: made once, never destroyed.
    static auto* launcher = new PosixProcessLauncher();
    static auto* processes = new PosixProcessTable();
    Services services{loop,       queues.serial(queueLabel),
                      fs,         *launcher,
                      *processes, std::make_shared<UnixSocketTransport>(log),
                      log};
    return std::make_shared<EmbeddingClient>(std::move(services), Resources::bundled(fs, store));
}

// ---- start ----

void EmbeddingClient::start(StartDone done) {
    if (!onMainThread()) {
        services_.loop.post(lifetime_.guard(
            [this, done = std::move(done)]() mutable { startOnMain(std::move(done)); }));
        return;
    }
    startOnMain(std::move(done));
}

void EmbeddingClient::startOnMain(StartDone done) {
    MainLoop& loop = services_.loop;
    if (starting_) {
        startCallbacks_.push_back(std::move(done));
        return;
    }
    // Outcomes known at the call are delivered at once: the caller is already on the main loop,
    // and every state change comes before the callback, so a callback that starts or stops again
    // finds the tier as it is.
    if (ready_) {
        done(StartOutcome::started());
        return;
    }
    if (activeSession_ && activeSession_->isActive()) {
        done(StartOutcome::retry(reason::notRetired));
        return;
    }
    starting_ = true;
    startCallbacks_.clear();
    startCallbacks_.push_back(std::move(done));
    const std::uint64_t generation = ++startGeneration_;
    failure_.reset();

    auto answered = [weak = lifetime_.weak(), this, &loop, main = mainThread_,
                     generation](bool ok) {
        auto finish = [weak, this, ok, generation] {
            if (!weak.expired()) finishModelVerification(ok, generation);
        };
        if (std::this_thread::get_id() == main) {
            finish();
        } else {
            loop.post(finish);
        }
    };
    if (resources_.modelReadinessVerifier) {
        resources_.modelReadinessVerifier(answered);
    } else {
        answered(true);
    }
}

void EmbeddingClient::finishModelVerification(bool ok, std::uint64_t generation) {
    if (!starting_ || generation != startGeneration_) return;
    FileSystem& fs = services_.fileSystem;
    const std::string model = resources_.ggufLocation ? resources_.ggufLocation() : std::string();
    if (!ok) {
        finishStart(!model.empty() && fs.exists(model)
                        ? StartOutcome::retry(reason::integrity)
                        : StartOutcome::terminal(reason::notInstalled));
        return;
    }
    const auto binary = resources_.serverBinary ? resources_.serverBinary() : std::nullopt;
    if (!binary || !isExecutableFile(fs, *binary))
        return finishStart(StartOutcome::terminal(reason::runtimeMissing));
    if (model.empty() || !fs.exists(model))
        return finishStart(StartOutcome::terminal(reason::modelMissing));
    if (!isPinnedExport(resources_.headerFacts ? resources_.headerFacts(model) : std::nullopt)) {
        services_.log->append("FAILED: GGUF header assertions failed for " + fileName(model));
        return finishStart(StartOutcome::retry(reason::notPinned));
    }
    const auto folder = socketDirectory_.path();
    if (!folder)
        return finishStart(StartOutcome::retry(reason::didNotStart + folder.error().message));
    const std::string socketPath =
        joinPath(*folder, ServerContract::socketFileName(Uuid::random().string()));
    if (socketPath.size() > ServerContract::maxSocketPathBytes) {
        return finishStart(StartOutcome::terminal(reason::socketTooLong));
    }
    fs.remove(socketPath);  // a stale file in the way; failing to remove it is no failure

    auto arguments = ServerContract::arguments(model, socketPath, false);
    Relaunch relaunch =
        lifetime_.guard([this, binary = *binary, arguments, socketPath, generation] {
            auto again = arguments;
            again.emplace_back(ServerContract::noRepackFlag);
            spawnServer(binary, std::move(again), socketPath, generation, nullptr);
        });
    spawnServer(*binary, std::move(arguments), socketPath, generation, std::move(relaunch));
}

void EmbeddingClient::spawnServer(const std::string& binary, std::vector<std::string> arguments,
                                  const std::string& socketPath, std::uint64_t generation,
                                  Relaunch relaunch) {
    if (activeSession_) retire(activeSession_);
    reapOrphanedServers(binary, services_.processes, *services_.log, *services_.liveServers,
                        &services_.loop, services_.terminationGrace);

    LaunchRequest request{
        binary, std::move(arguments),
        ServerContract::environment(
            services_.baseEnvironment ? services_.baseEnvironment() : std::vector<std::string>{},
            services_.fileSystem.tempDirectory())};
    // Runs on the child's watcher thread, which may outlive the client and the app's log.
    auto onExit = [log = services_.log, live = services_.liveServers, life = core_->life](
                      pid_t pid, ProcessExit how) {
        live->untrack(pid);
        const auto inside = life->enter();
        if (!inside) return;
        log->append(std::string("child died: ") + (how.signaled ? "signal" : "exit") + " " +
                    std::to_string(how.status));
    };
    auto launched = services_.launcher.launch(request, std::move(onExit));
    if (!launched) {
        if (relaunch) return relaunch();
        return finishStart(StartOutcome::retry(reason::didNotStart + launched.error().message));
    }
    std::shared_ptr<ChildProcess> child = std::move(launched.value());
    process_ = child;
    services_.liveServers->track(child);
    auto session = std::make_shared<ServerSession>(generation, child, socketPath);
    activeSession_ = session;

    auto wait = std::make_shared<HealthWait>();
    wait->core = core_;
    wait->client = lifetime_.weak();
    wait->owner = this;
    wait->session = session;
    wait->peer = peerOf(*session);
    wait->relaunch = std::move(relaunch);
    wait->generation = generation;
    wait->begin();
}

void EmbeddingClient::completeHealthWait(const std::shared_ptr<ServerSession>& session,
                                         std::uint64_t generation, bool healthy, bool loaded) {
    if (!(starting_ && generation == startGeneration_ && activeSession_ == session &&
          session->isActive())) {
        retire(session);  // stale: stopped, replaced or superseded
        return;
    }
    if (healthy && loaded) return finishStart(StartOutcome::started());
    retire(session);
    if (!healthy && loaded) return finishStart(StartOutcome::retry(reason::startupTimeout));
    finishStart(StartOutcome::terminal(reason::resourcesMissing));
}

void EmbeddingClient::finishStart(StartOutcome outcome) {
    if (outcome.kind == StartOutcome::Kind::started) {
        services_.log->append("ok");
        ready_ = true;
        failure_.reset();
    } else if (outcome.reason == reason::notInstalled) {
        // The accurate model is optional: its absence is not a failure of anything.
        services_.log->append(
            "not installed: the optional accurate model; the native tier classifies");
        ready_ = false;
        failure_ = outcome.reason;
    } else {
        services_.log->append("FAILED: " + outcome.reason);
        ready_ = false;
        failure_ = outcome.reason;
    }
    starting_ = false;
    auto callbacks = std::move(startCallbacks_);
    startCallbacks_.clear();
    for (auto& done : callbacks) done(outcome);
}

// ---- stop and retiring ----

void EmbeddingClient::stop() {
    if (!onMainThread()) {
        services_.loop.post(lifetime_.guard([this] { stopOnMain(); }));
        return;
    }
    stopOnMain();
}

void EmbeddingClient::stopOnMain() {
    ++startGeneration_;
    starting_ = false;
    if (activeSession_) retire(activeSession_);
    if (process_ && (!activeSession_ || process_ != activeSession_->process))
        terminateChild(process_);
    ready_ = false;
    auto callbacks = std::move(startCallbacks_);
    startCallbacks_.clear();
    for (auto& done : callbacks) done(StartOutcome::terminal(reason::stopped));
}

void EmbeddingClient::retire(const std::shared_ptr<ServerSession>& session) {
    if (!session) return;
    if (session->invalidate()) services_.fileSystem.remove(session->socketPath);
    terminateChild(session->process);
}

void EmbeddingClient::terminateChild(const std::shared_ptr<ChildProcess>& child) {
    if (!child || !child->isRunning()) return;
    child->terminate();
    // A child that ignores SIGTERM is killed after the grace period.
    services_.loop.postAfter(services_.terminationGrace, [child] {
        if (child->isRunning()) child->sendSignal(SIGKILL);
    });
}

void EmbeddingClient::endSession(std::string_view cause, std::string failure) {
    endSessionOf(activeSession_, cause, std::move(failure));
}

void EmbeddingClient::endSessionOf(const std::shared_ptr<ServerSession>& session,
                                   std::string_view cause, std::string failure) {
    if (!ready_) return;
    if (session) retire(session);
    ready_ = false;
    failure_ = std::move(failure);
    services_.log->append("accurate tier lost: " + std::string(cause) + ", restarting");
}

std::optional<PeerIdentity> EmbeddingClient::peerOf(const ServerSession& session) const {
    if (!session.process) return std::nullopt;
    return PeerIdentity{session.process->pid(), owner_};
}

// ---- classify ----

void EmbeddingClient::classify(std::string text, std::string host, ClassifyDone done) {
    MainLoop& loop = services_.loop;
    std::string judged = text::graphemePrefix(text, AccurateVerdict::textLimit);
    if (text::trim(judged).empty()) {
        loop.post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    const auto session = activeSession_;
    if (!(ready_ && session && session->isActive() && session->childRunning())) {
        endSessionOf(session, "process gone", reason::gone);
        loop.post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    services_.queue->async([core = core_, session, peer = peerOf(*session),
                            judged = std::move(judged), host = std::move(host),
                            weak = lifetime_.weak(), this, done = std::move(done)]() mutable {
        const auto inside = core->life->enter();
        if (!inside) return;  // the client has gone: nothing is asked and nothing answered
        if (!session->isActive() || !session->childRunning()) {
            core->loop.post([done = std::move(done)] { done(std::nullopt); });
            return;
        }
        AccurateVerdict::Context context{core->head ? &*core->head : nullptr, session.get(),
                                         core->transport.get(), &core->loop.clock(), peer};
        auto result = AccurateVerdict::run(context, judged, host);
        const bool dead = !result && !session->childRunning();
        core->loop.post([weak, this, session, result = std::move(result), dead,
                         done = std::move(done)] {
            if (weak.expired() || !(activeSession_ == session && session->isActive() && ready_ &&
                                    session->generation == startGeneration_)) {
                done(std::nullopt);  // the session was replaced, stopped or ended meanwhile
                return;
            }
            if (session->socketRefused) {
                endSessionOf(session, "connection refused", reason::notListening);
            } else if (dead || (!result && session->consecutiveTimeouts >= timeoutsBeforeRestart)) {
                endSessionOf(session, "stopped answering", reason::notAnswering);
            }
            done(result);
        });
    });
}

// ---- process-wide guards ----

bool EmbeddingClient::installTerminationGuard(SignalGuard& guard,
                                              std::shared_ptr<LiveServers> live) {
    return guard.install([live = std::move(live)](int) { live->terminateAll(); });
}

void EmbeddingClient::terminateLiveServers(const std::shared_ptr<LiveServers>& live) {
    live->terminateAll();
}

std::optional<std::string> EmbeddingClient::bundledServerBinary() {
    const std::string folder = ModelResources::directory();
    if (folder.empty()) return std::nullopt;
    return joinPath(folder, ServerContract::executableName);
}

void EmbeddingClient::reapOrphanedServers(const std::string& binary, ProcessTable& processes,
                                          DiagnosticsLog& log, const LiveServers& live,
                                          MainLoop* loop, double grace) {
    auto reaped = OrphanReaper::reap(binary, processes, live, log);
    if (loop && !reaped.empty()) {
        loop->postAfter(grace, [reaped = std::move(reaped), &processes] {
            OrphanReaper::kill(reaped, processes);
        });
    }
}

}  // namespace lumivex
