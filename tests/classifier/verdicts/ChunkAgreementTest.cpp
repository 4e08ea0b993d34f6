#include <gtest/gtest.h>

#include <cmath>

#include "lumivex/classifier/ChunkAgreement.h"

namespace lumivex {
namespace {

struct AgreementCase {
    const char* name;
    std::vector<ChunkTop> tops;
    std::string label;
    double conf;
    bool confirmed;
};

TEST(ChunkAgreement, FollowsTheAgreementTable) {
    const std::vector<AgreementCase> cases = {
        {"one chunk", {{"Sports", 0.62}}, "Sports", 0.62, true},
        {"two chunks, higher p wins",
         {{"News & Media", 0.55}, {"Sports", 0.71}},
         "Sports",
         0.71,
         true},
        {"two chunks, first stays on equal p",
         {{"News & Media", 0.6}, {"Sports", 0.6}},
         "News & Media",
         0.6,
         true},
        {"two of three take the best p, not the mean",
         {{"Shopping", 0.40}, {"Sports", 0.90}, {"Shopping", 0.80}},
         "Shopping",
         0.80,
         true},
        {"three different labels: highest p, unconfirmed",
         {{"Shopping", 0.40}, {"Sports", 0.90}, {"Adult", 0.80}},
         "Sports",
         0.90,
         false},
        {"three different labels, equal highest p: earliest chunk",
         {{"Shopping", 0.70}, {"Sports", 0.50}, {"Adult", 0.70}},
         "Shopping",
         0.70,
         false},
        {"more tops beat a higher p",
         {{"Sports", 0.99},
          {"Sports", 0.98},
          {"Shopping", 0.5},
          {"Shopping", 0.5},
          {"Shopping", 0.5}},
         "Shopping",
         0.5,
         true},
        {"equal counts: strictly higher best p",
         {{"Sports", 0.6}, {"Shopping", 0.7}, {"Sports", 0.6}, {"Shopping", 0.5}},
         "Shopping",
         0.7,
         true},
        {"a single stray top is no candidate among many",
         {{"Other", 0.99}, {"Sports", 0.4}, {"Sports", 0.41}},
         "Sports",
         0.41,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto verdict = agreeOnChunks(c.tops);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->label, c.label);
        EXPECT_DOUBLE_EQ(verdict->conf, c.conf);
        EXPECT_EQ(verdict->confirmed, c.confirmed);
        EXPECT_FALSE(verdict->probs);
        EXPECT_FALSE(verdict->coarse);
    }
}

TEST(ChunkAgreement, NoTopsGiveNoVerdict) {
    EXPECT_FALSE(agreeOnChunks({}));
}

TEST(AveragedProbabilities, KeepsLabelsFromTheRoundingEdgeUp) {
    const std::vector<std::string> labels = {"a", "b", "c", "d"};
    // Means: a = 0.0049 (absent), b = 0.00504 (0.005), c = 0.00005 (absent), d = the rest.
    const std::vector<std::vector<double>> chunks = {
        {0.0048, 0.00508, 0.0, 0.99012},
        {0.0050, 0.00500, 0.0001, 0.9899},
    };
    const auto probs = averagedProbabilities(labels, chunks);
    EXPECT_FALSE(probs.contains("a"));
    ASSERT_TRUE(probs.contains("b"));
    EXPECT_DOUBLE_EQ(probs.at("b"), 0.005);
    EXPECT_FALSE(probs.contains("c"));
    EXPECT_DOUBLE_EQ(probs.at("d"), 0.99);
}

TEST(AveragedProbabilities, IgnoresVectorsOfTheWrongLength) {
    const auto probs = averagedProbabilities({"a", "b"}, {{0.25, 0.75}, {1.0}, {}});
    EXPECT_DOUBLE_EQ(probs.at("a"), 0.25);
    EXPECT_DOUBLE_EQ(probs.at("b"), 0.75);
    EXPECT_TRUE(averagedProbabilities({"a"}, {}).empty());
}

TEST(Rounding, FourPlacesHalvesAwayFromZero) {
    EXPECT_DOUBLE_EQ(roundToFourPlaces(0.12344), 0.1234);
    EXPECT_DOUBLE_EQ(roundToFourPlaces(0.12346), 0.1235);
    EXPECT_DOUBLE_EQ(roundToFourPlaces(0.5), 0.5);
    EXPECT_DOUBLE_EQ(roundToFourPlaces(0.00005), 0.0001);
    EXPECT_DOUBLE_EQ(roundToFourPlaces(0.000049), 0.0);
}

TEST(ScoredVerdict, RejectsAnswersWithNothingScored) {
    EXPECT_TRUE(isScoredVerdict({"Sports", 0.3, true, {}, {}}));
    EXPECT_FALSE(isScoredVerdict({"Other", 0.0, false, {}, {}}));
    EXPECT_FALSE(isScoredVerdict({"", 0.5, true, {}, {}}));
    EXPECT_FALSE(isScoredVerdict({"Sports", std::nan(""), true, {}, {}}));
    EXPECT_FALSE(isScoredVerdict({"Sports", 1.5, true, {}, {}}));
}

}  // namespace
}  // namespace lumivex
