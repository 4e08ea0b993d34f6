#pragma once

// The accurate tier on a real main loop and queue, with the stand-in server as its real child.

#include "AccurateFixtures.h"
#include "RealServer.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "lumivex/platform/ports/ProcessTable.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessTable.h"

namespace lumivex::testing {

struct ServerRig {
    TempFolder folder;
    TraceFifo trace{folder.path + "/trace"};
    std::string model = folder.file("embeddinggemma-300M-Q8_0.gguf", "GGUF");
    RealMainLoop loop;
    PosixFileSystem fs;
    PosixProcessLauncher launcher;
    PosixProcessTable processes;
    std::shared_ptr<MemoryLog> log = std::make_shared<MemoryLog>();
    std::shared_ptr<LiveServers> live = std::make_shared<LiveServers>();
    std::shared_ptr<WorkQueue> queue =
        std::make_shared<ThreadWorkQueue>(EmbeddingClient::queueLabel);
    std::string binary = testing::standInServer();
    std::shared_ptr<EmbeddingClient> client;

    explicit ServerRig(const std::string& faults = "") {
        EmbeddingClient::Services services{
            loop, queue, fs, launcher, processes, std::make_shared<UnixSocketTransport>(log),
            log,  live};
        services.baseEnvironment = [faults, trace = trace.path()] {
            auto env = currentEnvironment();
            setEnvironmentValue(env, "LUMIVEX_EMBEDSERVER_FAULTS", faults);
            setEnvironmentValue(env, "LUMIVEX_EMBEDSERVER_LOG", trace);
            return env;
        };
        services.terminationGrace = 0.3;
        EmbeddingClient::Resources resources;
        resources.modelReadinessVerifier = [](std::function<void(bool)> done) { done(true); };
        resources.serverBinary = [this]() -> std::optional<std::string> { return binary; };
        resources.ggufLocation = [this] { return model; };
        resources.headerFacts = [](const std::string&) { return testing::pinnedFacts(); };
        resources.loadHead = [] { return std::optional<HeadResources>(testing::axisHead()); };
        client = std::make_shared<EmbeddingClient>(std::move(services), std::move(resources));
    }
    ~ServerRig() {
        client.reset();
        queue.reset();
    }

    std::optional<StartOutcome> start() {
        std::optional<StartOutcome> outcome;
        client->start([&](StartOutcome o) { outcome = o; });
        runUntil(
            loop, [&] { return outcome.has_value(); }, 60);
        return outcome;
    }
    std::optional<std::optional<NativeResult>> classify(const std::string& text) {
        std::optional<std::optional<NativeResult>> answer;
        client->classify(text, "example.com", [&](std::optional<NativeResult> r) { answer = r; });
        runUntil(loop, [&] { return answer.has_value(); });
        return answer;
    }
    bool waitForLog(const std::string& line) {
        return runUntil(loop, [&] { return log->contains(line); });
    }
};

}  // namespace lumivex::testing
