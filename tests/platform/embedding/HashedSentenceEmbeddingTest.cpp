#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "lumivex/platform/HashedSentenceEmbedding.h"

namespace lumivex {
namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

TEST(HashedSentenceEmbedding, GivesUnitVectorsOfItsDimension) {
    HashedSentenceEmbedding embedding;
    ASSERT_EQ(embedding.dimension(), HashedSentenceEmbedding::kDimension);
    const auto v = embedding.vector("Live score: Rovers vs United");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), static_cast<std::size_t>(HashedSentenceEmbedding::kDimension));
    EXPECT_NEAR(dot(*v, *v), 1.0, 1e-12);
    EXPECT_EQ(embedding.vector("Live score: Rovers vs United"), v) << "deterministic";
}

TEST(HashedSentenceEmbedding, IgnoresCaseDigitValuesAndPunctuation) {
    HashedSentenceEmbedding embedding;
    EXPECT_EQ(embedding.vector("Episode 4 -- THE STORM"), embedding.vector("episode 7: the storm"));
    EXPECT_EQ(embedding.vector("\u00C9T\u00C9"), embedding.vector("\u00E9t\u00E9"));
    EXPECT_NE(embedding.vector("the storm"), embedding.vector("storm the"));  // word pairs count
}

TEST(HashedSentenceEmbedding, RelatedWordsLandNearEachOther) {
    HashedSentenceEmbedding embedding;
    const auto football = *embedding.vector("football");
    EXPECT_GT(dot(football, *embedding.vector("footballer")), 0.4);
    EXPECT_LT(std::abs(dot(football, *embedding.vector("spreadsheet"))), 0.2);
}

TEST(HashedSentenceEmbedding, TextWithoutWordsCannotBeEmbedded) {
    HashedSentenceEmbedding embedding;
    EXPECT_FALSE(embedding.vector(""));
    EXPECT_FALSE(embedding.vector(" -- !! \U0001F600 \n"));
    EXPECT_TRUE(embedding.vector("\u4E2D\u6587"));  // letters of any script
    EXPECT_TRUE(embedding.vector(std::string("bad \xFF\xFE bytes")));
    EXPECT_TRUE(embedding.vector(std::string(100'000, 'a')));  // one very long word
}

}  // namespace
}  // namespace lumivex
