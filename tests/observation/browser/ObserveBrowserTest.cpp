#include <gtest/gtest.h>

#include <thread>

#include "ExampleTables.h"
#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/observation/ObserveBrowser.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

using Detector::BrowserObservation;
using Detector::CoarseVerdict;

// A classifier that keeps each request so the test decides when and how it answers.
struct HeldClassifier {
    struct Request {
        std::string text;
        std::string host;
        Detector::ClassifierCompletion completion;
    };
    std::vector<Request> requests;
    Detector::Classifier function() {
        return [this](const std::string& text, const std::string& host,
                      Detector::ClassifierCompletion done) {
            requests.push_back({text, host, std::move(done)});
        };
    }
};

class ObserveBrowser : public ::testing::Test {
  protected:
    ObserveBrowser() {
        services = Detector::Services::make(loop, queues, desktop.workspace, desktop.browsers,
                                            desktop.capture, desktop.recognizer);
        services.tables = testing::exampleTablesPtr();
    }

    // Starts an observation and returns the place its answers land.
    std::shared_ptr<std::vector<std::optional<BrowserObservation>>> observe(
        const std::string& browser, std::optional<std::int32_t> pid,
        Detector::BrowserReader reader = {}) {
        auto answers = std::make_shared<std::vector<std::optional<BrowserObservation>>>();
        Detector::observeBrowser(
            services, browser, 7, pid, 1.5,
            std::make_shared<const Detector::Classifier>(classifier.function()), std::move(reader),
            [answers](std::optional<BrowserObservation> o, bool) {
                answers->push_back(std::move(o));
            });
        return answers;
    }

    ManualLoop loop;
    LoopWorkQueues queues{loop};
    SimulatedDesktop desktop{loop};
    Detector::Services services;
    HeldClassifier classifier;
};

TEST_F(ObserveBrowser, NoProcessOrUnknownBrowserAnswersNoneLaterWithoutReading) {
    for (auto [browser, pid] :
         {std::pair<std::string, std::optional<std::int32_t>>{"Safari", std::nullopt},
          {"Netscape", 30}}) {
        bool read = false;
        auto answers = observe(browser, pid, [&](auto&&...) {
            read = true;
            return std::optional<std::string>();
        });
        EXPECT_TRUE(answers->empty());  // never inside the call
        loop.runUntilIdle();
        ASSERT_EQ(answers->size(), 1u);
        EXPECT_EQ(answers->front(), std::nullopt);
        EXPECT_FALSE(read);
    }
}

TEST_F(ObserveBrowser, BuiltInTablesDecideWithoutTheClassifier) {
    const std::vector<std::pair<std::string, BrowserObservation>> cases = {
        {"https://www.adult.example/x\nAnything",
         {7, "adult.example", CoarseVerdict::domainRule("Adult")}},
        {"https://cams.adult.example\n",
         {7, "cams.adult.example", CoarseVerdict::domainRule("Adult")}},
        {"https://both.example\nTitle", {7, "both.example", CoarseVerdict::domainRule("Adult")}},
        {"https://live.casino.example\nOdds",
         {7, "live.casino.example", CoarseVerdict::domainRule("Gambling")}},
    };
    for (const auto& [payload, expected] : cases) {
        auto answers =
            observe("Google Chrome", 31, [p = payload](auto&&...) { return std::optional(p); });
        loop.runUntilIdle();
        ASSERT_EQ(answers->size(), 1u) << payload;
        EXPECT_EQ(answers->front(), expected) << payload;
    }
    EXPECT_TRUE(classifier.requests.empty());
}

TEST_F(ObserveBrowser, ReadsTheDesktopOffTheMainLoopByDefault) {
    desktop.addBrowser(32, "com.google.Chrome", "Google Chrome", "https://casino.example/",
                       "Slots");
    auto answers = observe("Google Chrome", 32);
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);  // the read waits for the utility queue
    loop.runUntilIdle();
    EXPECT_GT(desktop.browsers->eventsSent(), 0u);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ(answers->front(),
              (BrowserObservation{7, "casino.example", CoarseVerdict::domainRule("Gambling")}));
    EXPECT_EQ(desktop.browsers->timeoutTicks(32), 90);
}

TEST_F(ObserveBrowser, OtherHostsGoToTheClassifierAndItsVerdictIsCopied) {
    std::tuple<std::string, std::int32_t, double> readArgs;
    auto answers = observe("Safari", 33, [&](const std::string& b, std::int32_t pid, double t) {
        readArgs = {b, pid, t};
        return std::optional<std::string>("https://shop.example/cart\nYour cart | Reddit");
    });
    loop.runUntilIdle();
    EXPECT_EQ(readArgs, std::make_tuple(std::string("Safari"), 33, 1.5));
    ASSERT_EQ(classifier.requests.size(), 1u);
    EXPECT_EQ(classifier.requests[0].text, "Your cart");
    EXPECT_EQ(classifier.requests[0].host, "shop.example");
    EXPECT_TRUE(answers->empty());

    NativeResult result{"Shopping", 0.81, true,
                        std::map<std::string, double>{{"Shopping", 0.81}, {"Other", 0.19}},
                        CoarseOpinion{"Shopping", 0.7}};
    // The classifier may answer on any thread, more than once by mistake: one answer, on the loop.
    std::thread([&] {
        classifier.requests[0].completion(result);
        classifier.requests[0].completion(std::nullopt);
    }).join();
    EXPECT_TRUE(answers->empty());
    loop.runUntilIdle();
    ASSERT_EQ(answers->size(), 1u);
    ASSERT_TRUE(answers->front());
    EXPECT_EQ(answers->front()->generation, 7u);
    EXPECT_EQ(answers->front()->normalizedHost, "shop.example");
    const auto* semantic = answers->front()->verdict.asSemantic();
    ASSERT_NE(semantic, nullptr);
    EXPECT_EQ(*semantic,
              (CoarseVerdict::Semantic{"Shopping", 0.81, true, result.probs, result.coarse}));
}

TEST_F(ObserveBrowser, NoClassifierVerdictIsUnknown) {
    auto answers = observe("Safari", 34, [](auto&&...) {
        return std::optional<std::string>("https://a.example\nHi");
    });
    loop.runUntilIdle();
    ASSERT_EQ(classifier.requests.size(), 1u);
    EXPECT_EQ(classifier.requests[0].text, "Hi");
    classifier.requests[0].completion(std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ(answers->front(), (BrowserObservation{7, "a.example", CoarseVerdict::unknown()}));
}

TEST_F(ObserveBrowser, NoPayloadOrNoWebHostGivesNone) {
    for (std::optional<std::string> payload :
         {std::optional<std::string>(), std::optional<std::string>("about:blank\nNew Tab"),
          std::optional<std::string>("\nadult.example")}) {
        auto answers = observe("Safari", 35, [payload](auto&&...) { return payload; });
        loop.runUntilIdle();
        ASSERT_EQ(answers->size(), 1u);
        EXPECT_EQ(answers->front(), std::nullopt);
    }
    EXPECT_TRUE(classifier.requests.empty());
}

TEST_F(ObserveBrowser, TellsWhetherTheTabGaveAPayload) {
    struct Case {
        std::optional<std::int32_t> pid;
        std::optional<std::string> payload;
        bool observed;
        bool payloadRead;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "https://a.example\nA", false, false},  // no process: nothing is read
        {36, std::nullopt, false, false},
        {36, "about:blank\nNew Tab", false, true},
        {36, "https://www.adult.example/x\nA", true, true},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<bool, bool>> ends;
        Detector::observeBrowser(
            services, "Safari", 7, c.pid, 1.5,
            std::make_shared<const Detector::Classifier>(classifier.function()),
            [payload = c.payload](auto&&...) { return payload; },
            Detector::BrowserReadDone([&](std::optional<BrowserObservation> o, bool read) {
                ends.emplace_back(o.has_value(), read);
            }));
        loop.runUntilIdle();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends.front(), std::pair(c.observed, c.payloadRead)) << c.payload.value_or("-");
    }
}

}  // namespace
}  // namespace lumivex
