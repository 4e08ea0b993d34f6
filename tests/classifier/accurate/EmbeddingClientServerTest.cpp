// The accurate tier against the stand-in server as a real child, on a real main loop and queue.
#include <gtest/gtest.h>

#include "ServerRig.h"
#include "lumivex/classifier/model/ModelStore.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "lumivex/platform/ports/ProcessTable.h"

namespace lumivex {
namespace {

using testing::runUntil;
using testing::ServerRig;

TEST(EmbeddingClientServer, StartsClassifiesAndStops) {
    ServerRig rig;
    ASSERT_EQ(rig.start(), StartOutcome::started());
    EXPECT_TRUE(rig.client->ready());
    const std::string socket = rig.client->activeSession()->socketPath;
    EXPECT_EQ(rig.live->pids(), std::vector<pid_t>{rig.client->activeSession()->process->pid()});

    const auto answer = rig.classify("Tonight's fixtures and results topic5");
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->label, "label-5");
    EXPECT_TRUE((*answer)->confirmed);
    EXPECT_GT((*answer)->conf, 0.99);

    rig.client->stop();
    EXPECT_TRUE(rig.trace.waitFor("sigterm"));
    EXPECT_TRUE(rig.waitForLog("child died: signal 15"));
    EXPECT_FALSE(rig.fs.exists(socket));
    EXPECT_TRUE(rig.live->pids().empty());
}

TEST(EmbeddingClientServer, AServerThatDiesAtStartIsRelaunchedWithNoRepack) {
    ServerRig rig("die-unless-no-repack");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    ASSERT_TRUE(rig.trace.waitFor("listening"));
    EXPECT_EQ(rig.trace.count("start"), 2u);
    EXPECT_EQ(rig.trace.lines()[1].substr(rig.trace.lines()[1].size() - 9), "no-repack");
    EXPECT_TRUE(rig.log->contains("child died: exit 1"));
    ASSERT_TRUE(*rig.classify("topic7"));
}

TEST(EmbeddingClientServer, LongInputsAreSplitWhenTheServerRefusesThem) {
    ServerRig rig("fail-long=200");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    const std::string first = "topic3 " + std::string(183, 'x');
    const std::string second = "topic7 " + std::string(183, 'y');
    const std::string third = "topic9 " + std::string(53, 'z');
    const auto answer = rig.classify(first + second + third);
    ASSERT_TRUE(answer && *answer);
    EXPECT_FALSE((*answer)->confirmed);
    ASSERT_TRUE((*answer)->probs);
    EXPECT_EQ((*answer)->probs->size(), 3u);
    // The long window, its two halves, then the last window.
    EXPECT_TRUE(rig.trace.waitForCount("POST /v1/embeddings", 4));
}

TEST(EmbeddingClientServer, UnusableRepliesGiveNoVerdict) {
    for (const char* faults : {"wrong-length=767", "oversized"}) {
        SCOPED_TRACE(faults);
        ServerRig rig(faults);
        ASSERT_EQ(rig.start(), StartOutcome::started());
        const auto answer = rig.classify("topic2 text");
        ASSERT_TRUE(answer);
        EXPECT_FALSE(*answer);
        EXPECT_EQ(rig.client->activeSession()->consecutiveTimeouts, 1);
        EXPECT_TRUE(rig.client->ready());
    }
}

TEST(EmbeddingClientServer, RepliesWithoutALengthAreReadToTheEnd) {
    ServerRig rig("no-content-length");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    const auto answer = rig.classify("topic11");
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->label, "label-11");
}

TEST(EmbeddingClientServer, AServerThatExitsMidRunIsLost) {
    ServerRig rig("exit-after=1");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    ASSERT_TRUE(*rig.classify("topic1"));
    ASSERT_TRUE(rig.waitForLog("child died: exit 4"));
    EXPECT_FALSE(*rig.classify("topic1 again"));
    EXPECT_FALSE(rig.client->ready());
    EXPECT_EQ(rig.client->failure(), "The accurate classifier stopped.");
    EXPECT_TRUE(rig.log->contains("accurate tier lost: process gone, restarting"));
    // The tier starts again with a new server.
    ASSERT_EQ(rig.start(), StartOutcome::started());
    ASSERT_TRUE(*rig.classify("topic1"));
}

TEST(EmbeddingClientServer, AServerThatIgnoresSigtermIsKilledAfterTheGrace) {
    ServerRig rig("ignore-sigterm");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    rig.client->stop();
    EXPECT_TRUE(rig.waitForLog("child died: signal 9"));
    EXPECT_TRUE(rig.live->pids().empty());
}

TEST(EmbeddingClientServer, ASlowServerStartsOnceHealthy) {
    ServerRig rig("slow-health=0.6");
    ASSERT_EQ(rig.start(), StartOutcome::started());
    EXPECT_TRUE(rig.trace.waitForCount("GET /health", 2));
}

TEST(EmbeddingClientServer, AMissingRuntimeLeavesTheTierUnavailableWithItsReason) {
    ServerRig rig;
    rig.binary = rig.folder.path + "/llama-server";
    EXPECT_EQ(rig.start(),
              StartOutcome::terminal("The bundled accurate-classifier runtime is missing."));
    EXPECT_FALSE(rig.client->ready());
    EXPECT_EQ(rig.client->failure(), "The bundled accurate-classifier runtime is missing.");
}

TEST(EmbeddingClientServer, TheBundledInstallationWithoutItsFilesReportsItselfUnavailable) {
    // The app's own resources carry neither the model nor the server here.
    RealMainLoop loop;
    PosixFileSystem fs;
    ThreadWorkQueues queues;
    auto log = std::make_shared<MemoryLog>();
    ModelStore store(fs, queues, loop, *log);
    {
        auto client = EmbeddingClient::bundled(loop, queues, fs, store, log);
        std::optional<StartOutcome> outcome;
        client->start([&](StartOutcome o) { outcome = o; });
        runUntil(loop, [&] { return outcome.has_value(); });
        // Neither the pinned model nor the server ships in this source tree.
        ASSERT_TRUE(outcome);
        EXPECT_NE(outcome->kind, StartOutcome::Kind::started);
        EXPECT_FALSE(client->ready());
        EXPECT_EQ(client->failure(), outcome->reason);
        if (!fs.exists(
                joinPath(ModelStore::bundledGGUFDirectory(), "embeddinggemma-300M-Q8_0.gguf"))) {
            EXPECT_EQ(outcome,
                      StartOutcome::terminal("The accurate on-device model is not installed."));
            EXPECT_TRUE(log->contains(
                "not installed: the optional accurate model; the native tier classifies"));
            EXPECT_FALSE(log->contains("FAILED: " + outcome->reason));
        } else {
            EXPECT_TRUE(log->contains("FAILED: " + outcome->reason));
        }
    }
    EXPECT_EQ(EmbeddingClient::bundledServerBinary(),
              std::string(LUMIVEX_SOURCE_DIR) + "/resources/llama-server");
}

}  // namespace
}  // namespace lumivex
