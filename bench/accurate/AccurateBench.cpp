// The accurate tier against the stand-in server as a real child: one embeddings exchange, and a
// whole verdict of a 3,000-character text (8 windows, 8 exchanges). The in-process variants
// isolate what the app itself spends (windows, JSON, normalisation, the head, agreement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "lumivex/classifier/accurate/AccurateVerdict.h"
#include "lumivex/classifier/accurate/EmbeddingsProtocol.h"
#include "lumivex/classifier/accurate/HttpExchange.h"
#include "lumivex/classifier/accurate/ServerContract.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "support/TempFolder.h"

namespace lumivex {
namespace {

HeadResources axisHead() {
    HeadResources head;
    for (std::size_t k = 0; k < HeadResources::fineClassCount; ++k) {
        head.fineLabels.push_back("label-" + std::to_string(k));
        std::vector<double> row(HeadResources::embeddingLength, 0.0);
        row[k] = 10;
        head.fineCoefficients.push_back(std::move(row));
        head.fineIntercept.push_back(0);
    }
    return head;
}

std::string text3000() {
    std::string text;
    for (int i = 0; text.size() < 3000; ++i)
        text += "topic" + std::to_string(i % 35) + " scores and fixtures of the day ";
    return text.substr(0, 3000);
}

// The stand-in server, started once for the whole run.
struct StandIn {
    testing::TempFolder folder{"lumivex-bench"};  // removed after the server has ended
    std::string socket;
    std::shared_ptr<ChildProcess> child;
    PosixProcessLauncher launcher;

    StandIn() {
        if (folder.path.empty()) return;
        const std::string model = folder.file("model.gguf", "GGUF");
        socket = folder.path + "/s.sock";
        auto launched =
            launcher.launch({std::string(LUMIVEX_BINARY_DIR) + "/tools/embedserver/embedserver",
                             ServerContract::arguments(model, socket, false),
                             {"PATH=/usr/bin:/bin", "GGML_METAL_NO_RESIDENCY=1", "HOME=/tmp"}},
                            nullptr);
        if (!launched) return;
        child = launched.value();
        for (int i = 0; i < 500; ++i) {
            if (httpRequest(socket, "GET", "/health", std::nullopt, 1).isResponse(200)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~StandIn() {
        if (child) child->terminate();
    }
    static StandIn& shared() {
        static StandIn server;
        return server;
    }
};

void BM_EmbeddingsExchange(benchmark::State& state) {
    auto& server = StandIn::shared();
    if (!server.child) return state.SkipWithError("the stand-in server did not start");
    const std::string body = EmbeddingsProtocol::request(text3000().substr(0, 380));
    for (auto _ : state) {
        auto reply = httpRequest(server.socket, "POST", "/v1/embeddings", body, 8);
        auto embedding = EmbeddingsProtocol::parseEmbedding(reply.body);
        benchmark::DoNotOptimize(embedding);
        if (!embedding) return state.SkipWithError("no embedding");
    }
}
BENCHMARK(BM_EmbeddingsExchange)->Unit(benchmark::kMicrosecond);

void BM_HealthProbe(benchmark::State& state) {
    auto& server = StandIn::shared();
    if (!server.child) return state.SkipWithError("the stand-in server did not start");
    for (auto _ : state)
        benchmark::DoNotOptimize(httpRequest(server.socket, "GET", "/health", std::nullopt, 2));
}
BENCHMARK(BM_HealthProbe)->Unit(benchmark::kMicrosecond);

void BM_Verdict3000WithServer(benchmark::State& state) {
    auto& server = StandIn::shared();
    if (!server.child) return state.SkipWithError("the stand-in server did not start");
    const HeadResources head = axisHead();
    ServerSession session(1, server.child, server.socket);
    UnixSocketTransport transport(nullptr);
    const std::string text = text3000();
    AccurateVerdict::Context context{&head, &session, &transport, &SystemClock::shared(),
                                     PeerIdentity{server.child->pid(), ::getuid()}};
    for (auto _ : state) {
        auto verdict = AccurateVerdict::run(context, text, "example.com");
        if (!verdict) return state.SkipWithError("no verdict");
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK(BM_Verdict3000WithServer)->Unit(benchmark::kMillisecond);

// The same verdict with the server's replies made in-process: the app's own share.
class CannedTransport final : public ServerTransport {
  public:
    SocketReply exchange(const ExchangeRequest& request) override {
        std::vector<double> v(768, 0.001);
        v[request.body ? request.body->size() % 35 : 0] = 3;
        Json item = Json::object();
        item["embedding"] = v;
        Json body = Json::object();
        body["data"] = Json::array({item});
        return SocketReply::response(200, json::dump(body));
    }
};

// A child that is always there and never signalled.
class AlwaysRunning final : public ChildProcess {
  public:
    pid_t pid() const override { return 1; }
    bool isRunning() const override { return true; }
    bool sendSignal(int) override { return false; }
};

void BM_Verdict3000InProcess(benchmark::State& state) {
    const HeadResources head = axisHead();
    ServerSession session(1, std::make_shared<AlwaysRunning>(), "/nonexistent");
    CannedTransport transport;
    const std::string text = text3000();
    AccurateVerdict::Context context{&head, &session, &transport, &SystemClock::shared(),
                                     std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(AccurateVerdict::run(context, text, "example.com"));
}
BENCHMARK(BM_Verdict3000InProcess)->Unit(benchmark::kMillisecond);

void BM_Chunks3000(benchmark::State& state) {
    const std::string text = text3000();
    for (auto _ : state) benchmark::DoNotOptimize(AccurateVerdict::chunks(text));
}
BENCHMARK(BM_Chunks3000)->Unit(benchmark::kMicrosecond);

void BM_ScoreOneEmbedding(benchmark::State& state) {
    const HeadResources head = axisHead();
    std::vector<double> unit(768, 1.0 / std::sqrt(768.0));
    for (auto _ : state) benchmark::DoNotOptimize(AccurateVerdict::score(head, unit));
}
BENCHMARK(BM_ScoreOneEmbedding)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumivex
