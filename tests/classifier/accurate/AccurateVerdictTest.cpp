#include <gtest/gtest.h>

#include "AccurateFixtures.h"
#include "lumivex/classifier/ChunkAgreement.h"
#include "lumivex/classifier/accurate/AccurateVerdict.h"
#include "lumivex/classifier/accurate/EmbeddingsProtocol.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

using testing::axisOf;
using testing::ClientRig;
using testing::embeddingReply;
using testing::inputOf;

std::string repeated(std::string_view piece, std::size_t characters) {
    const std::size_t each = text::graphemeCount(piece);
    std::string out;
    for (std::size_t n = 0; n < characters; n += each) out += piece;
    return text::graphemePrefix(out, characters);
}

std::vector<std::size_t> lengths(const std::vector<std::string>& windows) {
    std::vector<std::size_t> out;
    for (const auto& w : windows) out.push_back(text::graphemeCount(w));
    return out;
}

TEST(AccurateChunks, WindowTable) {
    struct Case {
        std::size_t characters;
        std::vector<std::size_t> windows;
    };
    const std::vector<Case> cases{
        {30, {30}},
        {1, {1}},
        {380, {380}},
        {381, {380}},
        {420, {380}},
        {421, {380, 41}},
        {760, {380, 380}},
        {3000, {380, 380, 380, 380, 380, 380, 380, 340}},
        {10'000, {380, 380, 380, 380, 380, 380, 380, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(lengths(AccurateVerdict::chunks(repeated("ab", c.characters))), c.windows);
    }
}

TEST(AccurateChunks, TrimsAndCountsUserPerceivedCharacters) {
    EXPECT_EQ(AccurateVerdict::chunks("  \n\t hello \n"), std::vector<std::string>{"hello"});
    EXPECT_EQ(AccurateVerdict::chunks("   "), std::vector<std::string>{""});
    // A family emoji and an accented letter built from two scalars are one character each.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string accented = "e\u0301";
    const auto windows = AccurateVerdict::chunks(repeated(family + accented, 421));
    ASSERT_EQ(lengths(windows), (std::vector<std::size_t>{380, 41}));
    EXPECT_EQ(windows[0].rfind(family + accented, 0), 0u);
}

TEST(AccurateProtocol, RequestAndReplyBodies) {
    EXPECT_EQ(EmbeddingsProtocol::request("a/b \"q\""), R"({"input":"a\/b \"q\""})");
    const std::vector<double> good(768, 0.5);
    EXPECT_EQ(EmbeddingsProtocol::parseEmbedding(testing::embeddingBody(good)), good);
    const std::vector<std::string> bad{
        "",
        "[]",
        R"({"data":[]})",
        R"({"data":{}})",
        R"({"data":[1]})",
        R"({"data":[{"embedding":"x"}]})",
        testing::embeddingBody(std::vector<double>(767, 0.5)),
        testing::embeddingBody(std::vector<double>(769, 0.5)),
        R"({"data":[{"embedding":[)" + std::string(767 * 2, ' ') + "]}]}",
    };
    for (const auto& body : bad) EXPECT_FALSE(EmbeddingsProtocol::parseEmbedding(body)) << body;
    std::string withBool = testing::embeddingBody(good);
    withBool.replace(withBool.find("0.5"), 3, "true");
    EXPECT_FALSE(EmbeddingsProtocol::parseEmbedding(withBool));
}

bool answeredNothing(const std::optional<std::optional<NativeResult>>& answer) {
    return answer.has_value() && !answer->has_value();
}

struct VerdictRig : ClientRig {
    VerdictRig() {
        make();
        const auto outcomes = startAndSettle();
        EXPECT_EQ(outcomes, std::vector<StartOutcome>{StartOutcome::started()});
        transport->clear();
    }
    std::vector<std::string> embeddingInputs() const {
        std::vector<std::string> inputs;
        for (const auto& r : transport->requestsTo("/v1/embeddings")) inputs.push_back(inputOf(r));
        return inputs;
    }
};

TEST(AccurateVerdictRun, OneWindowIsAskedForAndScored) {
    VerdictRig rig;
    const auto answer = rig.classify("Match report topic5, second half", "example.com");
    ASSERT_TRUE(answer && *answer);
    const NativeResult& r = **answer;
    EXPECT_EQ(r.label, "label-5");
    EXPECT_TRUE(r.confirmed);
    EXPECT_NEAR(r.conf, 0.9985, 0.0005);
    EXPECT_EQ(r.conf, roundToFourPlaces(r.conf));
    ASSERT_TRUE(r.probs);
    EXPECT_EQ(r.probs->size(), 1u);
    EXPECT_EQ(r.probs->at("label-5"), r.conf);
    EXPECT_FALSE(r.coarse);  // no ensemble loaded

    const auto requests = rig.transport->requestsTo("/v1/embeddings");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, R"({"input":"Match report topic5, second half"})");
    EXPECT_LE(requests[0].timeout, 8.0);
    EXPECT_GT(requests[0].timeout, 7.9);
    ASSERT_TRUE(requests[0].peer);
    EXPECT_EQ(requests[0].peer->pid, rig.launcher.lastChild()->pid());
}

TEST(AccurateVerdictRun, AStatus500SplitsTheWindowOnceFirstHalfFirst) {
    VerdictRig rig;
    rig.transport->handler = [](const ExchangeRequest& r) {
        const std::string input = inputOf(r);
        if (text::graphemeCount(input) > 200) return SocketReply::response(500, "{}");
        // The last window's embedding is the cleanest, so its top is the single highest.
        return embeddingReply(axisOf(input), 768, axisOf(input) == 9 ? 0.0001 : 0.05);
    };
    // Window one holds topic3 in its first half and topic7 in its second; window two topic9.
    const std::string first = "topic3 " + repeated("x", 183);
    const std::string second = "topic7 " + repeated("y", 183);
    const std::string third = "topic9 " + repeated("z", 53);
    const auto answer = rig.classify(first + second + third);
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(rig.embeddingInputs(),
              (std::vector<std::string>{first + second, first, second, third}));
    // Three tops, all different: not confirmed, and the single highest probability wins.
    EXPECT_EQ((*answer)->label, "label-9");
    EXPECT_FALSE((*answer)->confirmed);
    EXPECT_EQ((*answer)->probs->size(), 3u);
    EXPECT_GT((*answer)->probs->at("label-9"), (*answer)->probs->at("label-7"));
    EXPECT_NEAR((*answer)->probs->at("label-3"), (*answer)->probs->at("label-7"), 1e-4);
}

TEST(AccurateVerdictRun, AHalfAnswered500IsSkippedNotSplitAgain) {
    VerdictRig rig;
    rig.transport->handler = [](const ExchangeRequest& r) {
        const std::string input = inputOf(r);
        if (text::graphemeCount(input) > 100) return SocketReply::response(500, "{}");
        return embeddingReply(axisOf(input));
    };
    const std::string window = repeated("w", 380);
    const std::string tail = "topic2 " + repeated("t", 53);
    const auto answer = rig.classify(window + tail);
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(rig.embeddingInputs(),
              (std::vector<std::string>{window, window.substr(0, 190), window.substr(190), tail}));
    EXPECT_EQ((*answer)->label, "label-2");
    EXPECT_TRUE((*answer)->confirmed);
}

TEST(AccurateVerdictRun, ABudgetSpentAfterSomeTopsStillGivesAVerdict) {
    VerdictRig rig;
    std::vector<double> timeouts;
    rig.transport->handler = [&](const ExchangeRequest& r) {
        timeouts.push_back(r.timeout);
        rig.loop.virtualClock().advance(3);
        return embeddingReply(axisOf(inputOf(r)));
    };
    std::string text;
    for (int w = 0; w < 8; ++w) text += "topic1" + repeated(".", 374);
    const auto answer = rig.classify(text);
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(timeouts, (std::vector<double>{8, 5, 2}));
    EXPECT_EQ((*answer)->label, "label-1");
    EXPECT_TRUE((*answer)->confirmed);
    EXPECT_EQ(rig.client->activeSession()->consecutiveTimeouts, 0);
}

TEST(AccurateVerdictRun, ThreeVerdictsWithoutResultInARowRetireTheServer) {
    VerdictRig rig;
    bool answering = false;
    rig.transport->handler = [&](const ExchangeRequest& r) {
        if (answering) return embeddingReply(axisOf(inputOf(r)));
        rig.loop.virtualClock().advance(8.5);  // the request ran out of time
        return SocketReply::failed();
    };
    auto& client = *rig.client;
    const auto session = client.activeSession();
    EXPECT_TRUE(answeredNothing(rig.classify("first topic1")));
    EXPECT_TRUE(answeredNothing(rig.classify("second topic1")));
    EXPECT_EQ(session->consecutiveTimeouts, 2);
    answering = true;
    ASSERT_TRUE(*rig.classify("a good one topic1"));  // a top resets the count
    EXPECT_EQ(session->consecutiveTimeouts, 0);
    answering = false;
    rig.classify("one");
    rig.classify("two");
    EXPECT_TRUE(client.ready());
    EXPECT_FALSE(rig.log->contains("accurate tier lost: stopped answering, restarting"));
    rig.classify("three");
    EXPECT_FALSE(client.ready());
    EXPECT_EQ(client.failure(), "The accurate classifier stopped answering.");
    EXPECT_TRUE(rig.log->contains("accurate tier lost: stopped answering, restarting"));
    EXPECT_FALSE(session->isActive());
    EXPECT_FALSE(rig.launcher.lastChild()->isRunning());

    // Not ready: nothing more is asked, and the tier starts again on request.
    rig.transport->clear();
    EXPECT_TRUE(answeredNothing(rig.classify("four")));
    EXPECT_TRUE(rig.transport->requests().empty());
    rig.transport->handler = testing::healthyServer;
    EXPECT_EQ(rig.startAndSettle(), std::vector<StartOutcome>{StartOutcome::started()});
    EXPECT_EQ(client.activeSession()->consecutiveTimeouts, 0);
}

TEST(AccurateVerdictRun, RepliesThatCannotBeScoredGiveNoVerdictAndCountAsTimeouts) {
    const std::vector<std::pair<const char*, SocketReply>> replies{
        {"767 values", embeddingReply(1, 767)},
        {"all zeros",
         SocketReply::response(200, testing::embeddingBody(std::vector<double>(768, 0)))},
        {"not JSON", SocketReply::response(200, "<html>")},
        {"status 404", SocketReply::response(404, "{}")},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        VerdictRig rig;
        rig.transport->handler = [reply = reply](const ExchangeRequest&) { return reply; };
        for (int i = 1; i <= 3; ++i) {
            const auto answer = rig.classify("some text topic4");
            ASSERT_TRUE(answer);
            EXPECT_FALSE(*answer);  // never a verdict of "Other" with confidence 0
            EXPECT_EQ(rig.client->ready(), i < 3);
        }
        EXPECT_TRUE(rig.log->contains("accurate tier lost: stopped answering, restarting"));
    }
}

TEST(AccurateVerdictRun, ARefusedSocketEndsTheSessionAtOnce) {
    VerdictRig rig;
    rig.transport->handler = [](const ExchangeRequest&) { return SocketReply::refused(); };
    EXPECT_FALSE(*rig.classify("topic1 " + repeated("a", 800)));
    EXPECT_EQ(rig.transport->requests().size(), 1u);
    EXPECT_FALSE(rig.client->ready());
    EXPECT_EQ(rig.client->failure(), "The accurate classifier's server stopped listening.");
    EXPECT_TRUE(rig.log->contains("accurate tier lost: connection refused, restarting"));
    EXPECT_EQ(rig.client->activeSession()->consecutiveTimeouts, 0);
}

TEST(AccurateVerdictRun, AChildThatDiesDuringAVerdictEndsTheSession) {
    VerdictRig rig;
    rig.transport->handler = [&](const ExchangeRequest&) {
        rig.launcher.lastChild()->exit(ProcessExit{true, SIGKILL});
        return SocketReply::failed();
    };
    EXPECT_FALSE(*rig.classify("topic1 " + repeated("a", 800)));
    EXPECT_EQ(rig.transport->requests().size(), 1u);  // the next window is not sent to a dead child
    EXPECT_EQ(rig.client->failure(), "The accurate classifier stopped answering.");
    EXPECT_TRUE(rig.log->contains("child died: signal 9"));
    EXPECT_TRUE(rig.log->contains("accurate tier lost: stopped answering, restarting"));
}

TEST(AccurateVerdictRun, AReadyTierWithoutALiveChildEndsItselfWhenAsked) {
    VerdictRig rig;
    rig.launcher.lastChild()->exit(ProcessExit{false, 0});
    EXPECT_FALSE(*rig.classify("topic1"));
    EXPECT_TRUE(rig.transport->requests().empty());
    EXPECT_EQ(rig.client->failure(), "The accurate classifier stopped.");
    EXPECT_TRUE(rig.log->contains("accurate tier lost: process gone, restarting"));
}

TEST(AccurateVerdictRun, EmptyTextAndAStoppedTierGiveNothingQuietly) {
    VerdictRig rig;
    EXPECT_FALSE(*rig.classify(" \n\t "));
    rig.client->stop();
    EXPECT_FALSE(*rig.classify("topic1"));
    EXPECT_TRUE(rig.transport->requests().empty());
    EXPECT_FALSE(rig.log->contains("accurate tier lost: process gone, restarting"));
}

TEST(AccurateVerdictRun, AVerdictThatFinishesAfterItsSessionEndedGivesNothing) {
    VerdictRig rig;
    // Stopped and started again while the verdict waits for its reply.
    rig.transport->handler = [&](const ExchangeRequest& r) {
        if (r.path == ServerContract::embeddingsPath &&
            rig.client->activeSession()->generation == 1) {
            rig.client->stop();
            rig.client->start([](StartOutcome) {});
        }
        return testing::healthyServer(r);
    };
    bool called = false;
    std::optional<NativeResult> result{NativeResult{}};
    rig.client->classify("topic1", "", [&](std::optional<NativeResult> r) {
        called = true;
        result = r;
    });
    rig.loop.runUntilIdle();
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_TRUE(rig.client->ready());  // the new start is untouched
    EXPECT_EQ(rig.client->activeSession()->generation, 3u);
}

TEST(AccurateVerdictRun, TheCoarseOpinionComesFromTheFirstEmbeddingAndTheTitleFeatures) {
    CoarseTreeEnsemble::Arrays a;
    // Tree 0 (class 1): axis 5 above 0.5 scores 3. Tree 1 (class 0): always 1.
    a.feature = {5, 0, 0, 0};
    a.threshold = {0.5f, 0, 0, 0};
    a.left = {1, -1, -1, -1};
    a.right = {2, -1, -1, -1};
    a.mode = {CoarseTreeEnsemble::lessOrEqualMode, 0, 0, 0};
    a.leafValue = {0, 0, 3, 1};
    a.root = {0, 3};
    a.treeClass = {1, 0};
    a.classCount = 2;
    a.featureCount = 768 + 10;  // the input must carry the ten tail features
    auto ensemble = CoarseTreeEnsemble::fromArrays(a);
    ASSERT_TRUE(ensemble);

    ClientRig rig;
    rig.head->coarseEnsemble = std::make_shared<const CoarseTreeEnsemble>(*ensemble);
    rig.make();
    rig.startAndSettle();
    const auto five = rig.classify("topic5 " + repeated("a", 500), "example.com");
    ASSERT_TRUE(five && *five);
    EXPECT_EQ((*five)->coarse, (CoarseOpinion{"coarse-1", 0.8808}));
    const auto two = rig.classify("topic2", "example.com");
    ASSERT_TRUE(two && *two);
    EXPECT_EQ((*two)->coarse, (CoarseOpinion{"coarse-0", 0.7311}));
}

}  // namespace
}  // namespace lumivex
