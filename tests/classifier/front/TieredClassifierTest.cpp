#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumivex/classifier/TieredClassifier.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/storage/Json.h"
#include "support/ScriptedAccurateTier.h"

namespace lumivex {
namespace {

// A native tier whose embedder points "sport…" texts at Sports, "shop…" texts at Shopping and the
// rest at Other, and counts its embeddings.
struct CountingNative {
    std::shared_ptr<int> embeddings = std::make_shared<int>(0);

    std::unique_ptr<NativeClassifier> make(bool withHead = true) const {
        auto count = embeddings;
        auto embedder = [count]() -> std::optional<NativeEmbeddingSource> {
            return NativeEmbeddingSource{
                8,
                [count](std::string_view text) -> std::optional<std::vector<double>> {
                    *count += 1;
                    std::vector<double> v(8, 0.0);
                    if (text.starts_with("sport")) {
                        v[7] = 1;
                    } else if (text.starts_with("shop")) {
                        v[5] = 1;
                    } else {
                        v[4] = 1;
                    }
                    return v;
                },
                {}};
        };
        Json head{{"classes", Json::array()},
                  {"dim", 8},
                  {"coef", Json::array()},
                  {"intercept", Json::array()}};
        int i = 0;
        for (auto label : kNativeSupportedClasses) {
            head["classes"].push_back(std::string(label));
            Json row = Json::array();
            for (int j = 0; j < 8; ++j) row.push_back(j == i ? 5.0 : 0.0);
            head["coef"].push_back(row);
            head["intercept"].push_back(0.0);
            ++i;
        }
        auto data = [withHead, text = head.dump()]() -> std::optional<std::string> {
            if (!withHead) return std::nullopt;
            return text;
        };
        return std::make_unique<NativeClassifier>(embedder, data);
    }
};

struct Answer {
    int calls = 0;
    std::optional<NativeResult> verdict;
};

NativeResult accurate(std::string label, double conf = 0.9) {
    return {std::move(label), conf, true, {}, {}};
}

class TieredClassifierTest : public testing::Test {
  protected:
    void SetUp() override { make(); }

    void make(bool nativeHead = true) {
        front.reset();
        front =
            std::make_unique<TieredClassifier>(loop, queues, log, gemma, native.make(nativeHead));
    }

    std::shared_ptr<Answer> ask(std::string text, std::string host = "example.com") {
        auto answer = std::make_shared<Answer>();
        front->classify(std::move(text), std::move(host),
                        [answer](std::optional<NativeResult> verdict) {
                            answer->calls += 1;
                            answer->verdict = std::move(verdict);
                        });
        return answer;
    }

    // Starts the front and brings the accurate tier up.
    void startReady() {
        front->start();
        gemma->finishStarts(StartOutcome::started());
        loop.runUntilIdle();
        ASSERT_TRUE(gemma->ready());
    }

    template <class T>
    bool holds() const {
        return std::holds_alternative<T>(front->supervision());
    }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    MemoryLog log;
    std::shared_ptr<ScriptedAccurateTier> gemma = std::make_shared<ScriptedAccurateTier>(loop);
    CountingNative native;
    std::unique_ptr<TieredClassifier> front;
};

TEST_F(TieredClassifierTest, NativeTierStandsInWhileTheAccurateTierStarts) {
    EXPECT_FALSE(front->nativeReady());
    EXPECT_TRUE(holds<TieredClassifier::Stopped>());
    front->start();
    EXPECT_TRUE(front->nativeReady()) << "settled when start returns";
    EXPECT_FALSE(front->nativeFailure());
    EXPECT_TRUE(holds<TieredClassifier::Attempting>());
    EXPECT_EQ(gemma->startCalls, 1);

    auto answer = ask("sports tonight");
    EXPECT_EQ(answer->calls, 0) << "answers come later, on the main loop";
    loop.runUntilIdle();
    ASSERT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->verdict->label, "Sports");
    EXPECT_FALSE(front->usingGemma());
    EXPECT_EQ(gemma->waitingRequests(), 0u);

    // The same text from the cache, without embedding it again.
    const int embedded = *native.embeddings;
    auto again = ask("sports   TONIGHT");
    loop.runUntilIdle();
    EXPECT_EQ(again->verdict->label, "Sports");
    EXPECT_EQ(*native.embeddings, embedded);

    // Once the tier is up, the native entry gives way and the accurate tier is asked.
    gemma->finishStarts(StartOutcome::started());
    loop.runUntilIdle();
    EXPECT_TRUE(front->usingGemma());
    auto upgraded = ask("sports tonight");
    ASSERT_EQ(gemma->waitingRequests(), 1u);
    EXPECT_EQ(gemma->request(0).text, "sports tonight");
    EXPECT_EQ(gemma->request(0).host, "example.com");
    gemma->answer(accurate("Sports", 0.97));
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(upgraded->verdict->conf, 0.97);

    // A fresh accurate verdict answers whatever the tier's state.
    gemma->loseServer("gone");
    auto cached = ask("sports tonight");
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(cached->verdict->conf, 0.97);
    EXPECT_TRUE(front->usingGemma());
}

TEST_F(TieredClassifierTest, CachedVerdictsLive600Seconds) {
    front->start();
    ask("shop the sale");
    loop.runUntilIdle();
    const int embedded = *native.embeddings;
    loop.advance(599);
    ask("shop the sale");
    loop.runUntilIdle();
    EXPECT_EQ(*native.embeddings, embedded);
    loop.advance(1);
    auto late = ask("shop the sale");
    loop.runUntilIdle();
    EXPECT_EQ(*native.embeddings, embedded + 1);
    EXPECT_EQ(late->verdict->label, "Shopping");
}

TEST_F(TieredClassifierTest, OneAccurateRequestRunsAndOneWaits) {
    startReady();
    auto a = ask("alpha");
    auto b = ask("bravo");
    auto c = ask("charlie");
    // B is displaced by C and hears at once that there is no verdict.
    EXPECT_EQ(b->calls, 1);
    EXPECT_FALSE(b->verdict);
    ASSERT_EQ(gemma->waitingRequests(), 1u);
    EXPECT_EQ(gemma->request(0).text, "alpha");

    gemma->answer(accurate("News & Media"));
    loop.runUntilIdle();
    EXPECT_EQ(a->verdict->label, "News & Media");
    ASSERT_EQ(gemma->waitingRequests(), 1u);
    EXPECT_EQ(gemma->request(0).text, "charlie");
    EXPECT_EQ(c->calls, 0);

    gemma->answer(accurate("Social Media"));
    loop.runUntilIdle();
    EXPECT_EQ(c->verdict->label, "Social Media");
    EXPECT_EQ(a->calls + b->calls + c->calls, 3);

    // The coalescer is free again.
    ask("delta");
    EXPECT_EQ(gemma->waitingRequests(), 1u);
}

TEST_F(TieredClassifierTest, ALostServerHandsRequestsToTheNativeTierAndRestarts) {
    startReady();
    auto a = ask("sport one");
    auto b = ask("shop two");
    gemma->loseServer("The accurate classifier stopped answering.");
    gemma->answer(std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(a->verdict->label, "Sports");
    EXPECT_EQ(b->verdict->label, "Shopping");
    EXPECT_FALSE(front->usingGemma());
    EXPECT_EQ(gemma->waitingRequests(), 0u);
    EXPECT_TRUE(log.contains(
        "accurate tier not started: The accurate classifier stopped answering, retrying in 10s"));
    EXPECT_TRUE(holds<TieredClassifier::WaitingToRetry>());

    // The restart comes after 10 s. A tier lost without a failure text is reported as stopped.
    gemma->finishStarts(StartOutcome::started());  // nothing waits yet: the restart has not begun
    loop.advance(10);
    EXPECT_EQ(gemma->startCalls, 2);
    loop.runUntilIdle();
    EXPECT_TRUE(holds<TieredClassifier::Idle>());
    ask("sport three");
    gemma->loseServer(std::nullopt);
    gemma->answer(std::nullopt);
    loop.runUntilIdle();
    EXPECT_TRUE(log.contains(
        "accurate tier not started: The accurate classifier stopped, retrying in 10s"));
}

TEST_F(TieredClassifierTest, AnswersWithNothingScoredAreNotTakenOrCached) {
    startReady();
    for (auto reply : std::vector<std::optional<NativeResult>>{
             std::nullopt, NativeResult{"Other", 0.0, false, {}, {}}}) {
        auto answer = ask("sport page");
        gemma->answer(reply);
        loop.runUntilIdle();
        ASSERT_EQ(answer->calls, 1);
        EXPECT_EQ(answer->verdict->label, "Sports") << "the native tier answered";
        EXPECT_FALSE(front->usingGemma());
        EXPECT_TRUE(log.lines().empty()) << "the tier is still ready: no restart";
        // The native verdict was cached but gives way to the ready accurate tier.
        ask("sport page");
        EXPECT_EQ(gemma->waitingRequests(), 1u);
        gemma->answer(accurate("Sports"));
        loop.runUntilIdle();
        front->stop();
        startReady();
    }
}

TEST_F(TieredClassifierTest, RestartsBackOffAndResetOnSuccess) {
    front->start();
    const std::vector<std::string> delays = {"10", "30", "90", "270", "600", "600"};
    double total = 0;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        gemma->finishStarts(StartOutcome::retry("no socket"));
        loop.runUntilIdle();
        EXPECT_EQ(log.lines().back(),
                  "accurate tier not started: no socket, retrying in " + delays[i] + "s");
        const int calls = gemma->startCalls;
        const double delay = std::stod(delays[i]);
        loop.advance(delay - 0.5);
        EXPECT_EQ(gemma->startCalls, calls);
        loop.advance(0.5);
        EXPECT_EQ(gemma->startCalls, calls + 1);
        total += delay;
    }
    EXPECT_EQ(front->backoff().consecutiveFailures, 6);
    gemma->finishStarts(StartOutcome::started());
    loop.runUntilIdle();
    EXPECT_EQ(front->backoff().consecutiveFailures, 0);
    EXPECT_TRUE(front->usingGemma());

    // The next loss starts again at 10 s.
    ask("alpha");
    gemma->loseServer("lost");
    gemma->answer(std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(log.lines().back(), "accurate tier not started: lost, retrying in 10s");
}

TEST_F(TieredClassifierTest, AnAccurateVerdictResetsTheFailureCount) {
    front->start();
    gemma->finishStarts(StartOutcome::retry("slow"));
    loop.runUntilIdle();
    loop.advance(10);
    gemma->finishStarts(StartOutcome::retry("slow"));
    loop.runUntilIdle();
    EXPECT_EQ(front->backoff().consecutiveFailures, 2);
    loop.advance(30);
    gemma->finishStarts(StartOutcome::started());
    loop.runUntilIdle();
    EXPECT_EQ(front->backoff().consecutiveFailures, 0);
}

TEST_F(TieredClassifierTest, ATerminalFailureIsNotRetried) {
    front->start();
    gemma->finishStarts(StartOutcome::terminal("The model file is missing."));
    loop.runUntilIdle();
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "accurate tier not started: The model file is missing, not retrying"});
    EXPECT_TRUE(holds<TieredClassifier::Idle>());
    loop.advance(3600);
    EXPECT_EQ(gemma->startCalls, 1);
    auto answer = ask("sport");
    loop.runUntilIdle();
    EXPECT_EQ(answer->verdict->label, "Sports");

    // The next start tries again.
    front->start();
    EXPECT_EQ(gemma->startCalls, 2);
}

TEST_F(TieredClassifierTest, StopCancelsARestartAndRefusesLaterOnes) {
    startReady();
    auto inFlight = ask("sport in flight");
    ask("shop cached later");
    gemma->answer(accurate("Sports"));
    loop.runUntilIdle();
    EXPECT_EQ(front->cache().size(), 1u);
    // "shop cached later" is now in flight at the accurate tier.
    ASSERT_EQ(gemma->waitingRequests(), 1u);

    front->stop();
    EXPECT_TRUE(holds<TieredClassifier::Stopped>());
    EXPECT_FALSE(front->usingGemma());
    EXPECT_EQ(front->cache().size(), 0u);
    EXPECT_EQ(gemma->stopCalls, 1);

    // The request in flight comes back empty: the native tier answers it, and the restart it asks
    // for is refused.
    gemma->answer(std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "accurate tier not started: The accurate classifier stopped, "
                               "not retrying after a deliberate stop"});
    loop.advance(3600);
    EXPECT_EQ(gemma->startCalls, 1);
    EXPECT_TRUE(front->nativeReady()) << "the native tier is untouched";
}

TEST_F(TieredClassifierTest, StopWhileARestartWaitsCancelsIt) {
    front->start();
    gemma->finishStarts(StartOutcome::retry("down"));
    loop.runUntilIdle();
    EXPECT_TRUE(holds<TieredClassifier::WaitingToRetry>());
    front->stop();
    EXPECT_EQ(front->backoff().consecutiveFailures, 0);
    loop.advance(3600);
    EXPECT_EQ(gemma->startCalls, 1);

    // Starting again while a restart waits cancels it and begins at once.
    front->start();
    gemma->finishStarts(StartOutcome::retry("down"));
    loop.runUntilIdle();
    front->start();
    EXPECT_EQ(gemma->startCalls, 3);
    loop.advance(10);
    EXPECT_EQ(gemma->startCalls, 3);
}

TEST_F(TieredClassifierTest, StaleAndRepeatedOutcomesChangeNothing) {
    front->start();
    auto first = gemma->takeStart();
    front->stop();
    front->start();  // a new attempt
    EXPECT_TRUE(holds<TieredClassifier::Attempting>());
    first(StartOutcome::retry("late"));
    EXPECT_TRUE(holds<TieredClassifier::Attempting>());
    EXPECT_TRUE(log.lines().empty());

    // Joining a start under way keeps the attempt; its outcome settles once.
    const auto attempt = std::get<TieredClassifier::Attempting>(front->supervision()).attempt;
    front->start();
    EXPECT_EQ(std::get<TieredClassifier::Attempting>(front->supervision()).attempt, attempt);
    auto a = gemma->takeStart();
    auto b = gemma->takeStart();
    a(StartOutcome::retry("one"));
    b(StartOutcome::retry("two"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"accurate tier not started: one, retrying in 10s"});
    EXPECT_NE(attempt, nullptr);
}

TEST_F(TieredClassifierTest, WithoutAnyTierThereIsNoVerdict) {
    make(/*nativeHead=*/false);
    front->start();
    EXPECT_FALSE(front->nativeReady());
    EXPECT_EQ(front->nativeFailure(), std::string(NativeClassifier::headFailure));
    auto answer = ask("sport");
    loop.runUntilIdle();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->verdict);
    EXPECT_EQ(front->cache().size(), 0u);
}

TEST_F(TieredClassifierTest, AnswersStillArriveAfterTheFrontIsGone) {
    front->start();
    auto answer = ask("sport");
    front.reset();
    loop.runUntilIdle();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->verdict->label, "Sports");
}

TEST_F(TieredClassifierTest, WorksOnRealQueues) {
    auto answer = std::make_shared<Answer>();
    {
        ThreadWorkQueues threads;
        TieredClassifier onThreads(loop, threads, log, gemma, native.make());
        onThreads.start();
        onThreads.classify("sport on a thread", "", [answer](std::optional<NativeResult> v) {
            answer->calls += 1;
            answer->verdict = std::move(v);
        });
        // Leaving the scope finishes the queued work and joins the worker; the answer then waits on
        // the main loop.
    }
    EXPECT_EQ(answer->calls, 0);
    loop.runUntilIdle();
    ASSERT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->verdict->label, "Sports");
}

}  // namespace
}  // namespace lumivex
