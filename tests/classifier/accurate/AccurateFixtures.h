#pragma once

#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/classifier/accurate/EmbeddingClient.h"
#include "lumivex/classifier/accurate/ServerContract.h"
#include "lumivex/classifier/accurate/ServerTransport.h"
#include "lumivex/classifier/model/HeadResources.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/storage/Logs.h"
#include "support/ProcessFakes.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex::testing {

inline std::string labelOf(std::size_t k) {
    return "label-" + std::to_string(k);
}

// A head whose row K is axis K × `scale`: an embedding along axis K is labelled "label-K". It
// matches the stand-in server, which puts a "topicK" text along axis K.
inline HeadResources axisHead(double scale = 10) {
    HeadResources head;
    for (std::size_t k = 0; k < HeadResources::fineClassCount; ++k) {
        head.fineLabels.push_back(labelOf(k));
        std::vector<double> row(HeadResources::embeddingLength, 0.0);
        row[k] = scale;
        head.fineCoefficients.push_back(std::move(row));
        head.fineIntercept.push_back(0);
    }
    for (std::size_t c = 0; c < HeadResources::coarseClassCount; ++c)
        head.coarseLabels.push_back("coarse-" + std::to_string(c));
    return head;
}

// The axis a text points along, as the stand-in server picks it: the first "topicK" in it.
inline std::size_t axisOf(const std::string& text) {
    const auto at = text.find("topic");
    if (at == std::string::npos) return 34;
    std::size_t k = 0;
    for (std::size_t i = at + 5; i < text.size() && i < at + 8 && text[i] >= '0' && text[i] <= '9';
         ++i) {
        k = k * 10 + static_cast<std::size_t>(text[i] - '0');
    }
    return k;
}

inline std::string embeddingBody(const std::vector<double>& values) {
    Json item = Json::object();
    item["embedding"] = values;
    Json body = Json::object();
    body["data"] = Json::array({item});
    return json::dump(body);
}

// A 200 reply with an embedding of `length` values along `axis` (scaled, so the client's own
// normalisation matters); a larger `background` on the other axes lowers the top probability.
inline SocketReply embeddingReply(std::size_t axis, std::size_t length = 768,
                                  double background = 0.001) {
    std::vector<double> v(length, background);
    if (axis < length) v[axis] = 3;
    return SocketReply::response(200, embeddingBody(v));
}

inline std::string inputOf(const ExchangeRequest& request) {
    if (!request.body) return {};
    const auto body = json::parse(*request.body);
    if (!body) return {};
    return json::string(*body, "input").value_or("");
}

// The embedding server as the tier's tests script it.
class ScriptedTransport final : public ServerTransport {
  public:
    using Handler = std::function<SocketReply(const ExchangeRequest&)>;

    SocketReply exchange(const ExchangeRequest& request) override {
        Handler h;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            h = handler;
        }
        return h ? h(request) : SocketReply::refused();
    }

    std::vector<ExchangeRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<ExchangeRequest> requestsTo(std::string_view path) const {
        std::vector<ExchangeRequest> matching;
        for (auto& r : requests()) {
            if (r.path == path) matching.push_back(r);
        }
        return matching;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

    Handler handler;

  private:
    mutable std::mutex mutex_;
    std::vector<ExchangeRequest> requests_;
};

// A healthy server: /health answers 200, embeddings follow the text's "topicK".
inline SocketReply healthyServer(const ExchangeRequest& request) {
    if (request.path == ServerContract::healthPath)
        return SocketReply::response(200, R"({"status":"ok"})");
    return embeddingReply(axisOf(inputOf(request)));
}

inline GGUFHeader::Facts pinnedFacts() {
    GGUFHeader::Facts f;
    f.tensorCount = 316;
    f.architecture = "gemma-embedding";
    f.poolingType = 1;
    f.embeddingLength = 768;
    f.dense2FeatIn = 768;
    f.dense3FeatOut = 768;
    f.hasDense2Tensors = true;
    f.hasDense3Tensors = true;
    return f;
}

// A memory file system whose runtime folder can be moved or taken away.
class TestFileSystem final : public FileSystem {
  public:
    TestMemoryFileSystem memory;
    std::optional<std::string> runtime = std::string("/run/user/1000");

    std::string dataHome() const override { return memory.dataHome(); }
    std::string configHome() const override { return memory.configHome(); }
    std::string tempDirectory() const override { return memory.tempDirectory(); }
    std::optional<std::string> runtimeDirectory() const override { return runtime; }
    std::optional<FileInfo> info(const std::string& p) const override { return memory.info(p); }
    Status createDirectories(const std::string& p, unsigned m) override {
        return memory.createDirectories(p, m);
    }
    Status createFile(const std::string& p, unsigned m) override { return memory.createFile(p, m); }
    Status setPermissions(const std::string& p, unsigned m) override {
        return memory.setPermissions(p, m);
    }
    Status append(const std::string& p, std::string_view b, unsigned m) override {
        return memory.append(p, b, m);
    }
    Result<std::string> read(const std::string& p) const override { return memory.read(p); }
    Status writeAtomically(const std::string& p, std::string_view b, unsigned m) override {
        return memory.writeAtomically(p, b, m);
    }
    Status truncate(const std::string& p) override { return memory.truncate(p); }
    Status remove(const std::string& p) override {
        removed.push_back(p);
        return memory.remove(p);
    }
    Status rename(const std::string& a, const std::string& b) override {
        return memory.rename(a, b);
    }
    Status moveToTrash(const std::string& p) override { return memory.moveToTrash(p); }
    Result<std::vector<std::string>> list(const std::string& d) const override {
        return memory.list(d);
    }

    std::vector<std::string> removed;
};

// An EmbeddingClient on fakes and virtual time: the work queue runs on the manual loop, the
// server is scripted, children are fake.
struct ClientRig {
    static constexpr const char* binary = "/opt/lumivex/resources/llama-server";
    static constexpr const char* model =
        "/opt/lumivex/resources/model-gguf/embeddinggemma-300M-Q8_0.gguf";

    ManualLoop loop;
    TestFileSystem fs;
    FakeProcessLauncher launcher;
    FakeProcessTable processes;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<MemoryLog> log = std::make_shared<MemoryLog>();
    std::shared_ptr<LiveServers> live = std::make_shared<LiveServers>();
    std::shared_ptr<WorkQueue> queue =
        std::make_shared<LoopWorkQueue>(loop, EmbeddingClient::queueLabel);

    bool verifierAnswer = true;
    double verifierDelay = 0;  // seconds the model check takes
    int verifications = 0;
    std::optional<GGUFHeader::Facts> facts = pinnedFacts();
    std::optional<HeadResources> head = axisHead();
    int headLoads = 0;
    // Runs inside every load of the head (on the client's queue).
    std::function<void()> duringHeadLoad;
    std::optional<std::string> serverBinary = std::string(binary);
    std::vector<std::string> baseEnvironment{"PATH=/somewhere", "LANG=C.UTF-8", "HOME=/home/test"};
    std::shared_ptr<EmbeddingClient> client;

    ClientRig() {
        ProcessInfo self = processes.self();
        self.owner = ::getuid();
        processes.setSelf(self);
        fs.memory.put(binary, "#!", 0755);
        fs.memory.put(model, "GGUF", 0644);
        transport->handler = healthyServer;
    }

    EmbeddingClient& make() {
        EmbeddingClient::Services services{loop,      queue,     fs,  launcher,
                                           processes, transport, log, live};
        services.baseEnvironment = [this] { return baseEnvironment; };
        EmbeddingClient::Resources resources;
        resources.modelReadinessVerifier = [this](std::function<void(bool)> done) {
            ++verifications;
            loop.postAfter(verifierDelay, [this, done] { done(verifierAnswer); });
        };
        resources.serverBinary = [this] { return serverBinary; };
        resources.ggufLocation = [] { return std::string(model); };
        resources.headerFacts = [this](const std::string&) { return facts; };
        resources.loadHead = [this] {
            ++headLoads;
            if (duringHeadLoad) duringHeadLoad();
            return head;
        };
        client = std::make_shared<EmbeddingClient>(std::move(services), std::move(resources));
        return *client;
    }

    // Starts and runs the loop until the start settles; the outcomes delivered.
    std::vector<StartOutcome> startAndSettle() {
        std::vector<StartOutcome> outcomes;
        client->start([&outcomes](StartOutcome o) { outcomes.push_back(o); });
        loop.runUntilIdle();
        return outcomes;
    }

    // Classifies and runs the loop until the answer came.
    std::optional<std::optional<NativeResult>> classify(const std::string& text,
                                                        const std::string& host = "") {
        std::optional<std::optional<NativeResult>> answer;
        client->classify(text, host,
                         [&answer](std::optional<NativeResult> r) { answer = std::move(r); });
        loop.runUntilIdle();
        return answer;
    }
};

}  // namespace lumivex::testing
