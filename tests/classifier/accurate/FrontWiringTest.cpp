// The tiered front with the accurate tier behind it: the front answers natively until the server
// is up, switches to the accurate tier once it is, and falls back (and restarts it after its
// back-off) when the server is lost.
#include <gtest/gtest.h>

#include "AccurateFixtures.h"
#include "ServerRig.h"
#include "lumivex/classifier/TieredClassifier.h"

namespace lumivex {
namespace {

using testing::ClientRig;

struct FrontRig : ClientRig {
    LoopWorkQueues queues{loop};
    std::unique_ptr<TieredClassifier> front;

    FrontRig() {
        make();
        front = std::make_unique<TieredClassifier>(loop, queues, *log, client);
    }
    ~FrontRig() { front.reset(); }

    std::optional<NativeResult> ask(const std::string& text) {
        std::optional<NativeResult> result;
        front->classify(text, "example.com", [&](std::optional<NativeResult> r) { result = r; });
        loop.runUntilIdle();
        return result;
    }
    std::size_t embeddingRequests() const {
        return transport->requestsTo(ServerContract::embeddingsPath).size();
    }
};

TEST(FrontWiring, NativeUntilTheServerIsUpThenAccurate) {
    FrontRig rig;
    rig.verifierDelay = 1;
    rig.front->start();
    EXPECT_TRUE(rig.client->starting());
    rig.ask("topic5 while the server starts");
    EXPECT_FALSE(rig.front->usingGemma());
    EXPECT_EQ(rig.embeddingRequests(), 0u);

    rig.loop.advance(1);
    ASSERT_TRUE(rig.client->ready());
    EXPECT_TRUE(rig.front->usingGemma());
    const auto verdict = rig.ask("topic6 once the server answers");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->label, "label-6");
    EXPECT_TRUE(verdict->probs);
    EXPECT_TRUE(rig.front->usingGemma());
    EXPECT_EQ(rig.embeddingRequests(), 1u);
}

TEST(FrontWiring, ALostServerFallsBackToNativeAndIsRestartedAfterTheBackoff) {
    FrontRig rig;
    rig.front->start();
    rig.loop.runUntilIdle();
    ASSERT_TRUE(rig.client->ready());

    rig.launcher.lastChild()->exit(ProcessExit{true, SIGKILL});
    rig.ask("topic7 after the server died");
    EXPECT_FALSE(rig.front->usingGemma());
    EXPECT_FALSE(rig.client->ready());
    EXPECT_EQ(rig.embeddingRequests(), 0u);
    EXPECT_TRUE(rig.log->contains("accurate tier lost: process gone, restarting"));
    EXPECT_TRUE(rig.log->contains(
        "accurate tier not started: The accurate classifier stopped, retrying in 10s"));
    EXPECT_EQ(rig.launcher.requests().size(), 1u);

    rig.loop.advance(9.9);
    EXPECT_EQ(rig.launcher.requests().size(), 1u);
    rig.loop.advance(0.1);
    EXPECT_EQ(rig.launcher.requests().size(), 2u);
    ASSERT_TRUE(rig.client->ready());
    const auto verdict = rig.ask("topic8 with the new server");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->label, "label-8");
    EXPECT_TRUE(rig.front->usingGemma());
    EXPECT_EQ(rig.front->backoff().consecutiveFailures, 0);
}

TEST(FrontWiring, AServerThatStopsAnsweringIsRetiredAndRestarted) {
    FrontRig rig;
    rig.front->start();
    rig.loop.runUntilIdle();
    rig.transport->handler = [](const ExchangeRequest& r) {
        if (r.path == ServerContract::healthPath) return SocketReply::response(200, "{}");
        return testing::embeddingReply(1, 767);  // never scorable
    };
    for (int i = 0; i < 3; ++i) {
        rig.ask("text number " + std::to_string(i));  // distinct texts: no cache hits
        EXPECT_FALSE(rig.front->usingGemma());
        EXPECT_TRUE(rig.front->cache().size() <= 3u);
    }
    EXPECT_FALSE(rig.client->ready());
    EXPECT_TRUE(rig.log->contains(
        "accurate tier not started: The accurate classifier stopped answering, retrying in 10s"));
    EXPECT_FALSE(rig.launcher.children()[0]->isRunning());
    rig.transport->handler = testing::healthyServer;
    rig.loop.advance(10);
    EXPECT_TRUE(rig.client->ready());
    EXPECT_EQ(rig.ask("topic9")->label, "label-9");
}

TEST(FrontWiring, AnAbsentRuntimeLeavesTheNativeTierInCharge) {
    FrontRig rig;
    rig.serverBinary.reset();
    rig.front->start();
    rig.loop.runUntilIdle();
    EXPECT_FALSE(rig.client->ready());
    EXPECT_EQ(rig.client->failure(), "The bundled accurate-classifier runtime is missing.");
    EXPECT_TRUE(
        rig.log->contains("accurate tier not started: The bundled accurate-classifier runtime is "
                          "missing, not retrying"));
    rig.ask("topic5");
    EXPECT_FALSE(rig.front->usingGemma());
    rig.loop.advance(700);
    EXPECT_TRUE(rig.launcher.requests().empty());
}

TEST(FrontWiring, WithTheRealServerTheFrontSwitchesAndComesBack) {
    testing::ServerRig rig;
    ThreadWorkQueues queues;
    TieredClassifier front(rig.loop, queues, *rig.log, rig.client, nullptr,
                           RestartBackoff{{0.2}, 0});
    auto ask = [&](const std::string& text) {
        std::optional<std::optional<NativeResult>> answer;
        front.classify(text, "example.com", [&](std::optional<NativeResult> r) { answer = r; });
        testing::runUntil(rig.loop, [&] { return answer.has_value(); });
        return answer;
    };
    front.start();
    ASSERT_TRUE(testing::runUntil(
        rig.loop, [&] { return rig.client->ready(); }, 60));
    auto first = ask("topic12 from the real server");
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->label, "label-12");
    EXPECT_TRUE(front.usingGemma());

    rig.client->activeSession()->process->sendSignal(SIGKILL);
    ASSERT_TRUE(rig.waitForLog("child died: signal 9"));
    ask("topic13 while the server is gone");
    EXPECT_FALSE(front.usingGemma());
    ASSERT_TRUE(testing::runUntil(
        rig.loop, [&] { return rig.client->ready(); }, 60));
    auto again = ask("topic14 from the new server");
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->label, "label-14");
    EXPECT_TRUE(front.usingGemma());
    front.stop();
    EXPECT_TRUE(rig.waitForLog("child died: signal 15"));
}

}  // namespace
}  // namespace lumivex
