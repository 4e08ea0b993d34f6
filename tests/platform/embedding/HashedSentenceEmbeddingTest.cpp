#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "lumivex/platform/text/HashedSentenceEmbedding.h"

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
    EXPECT_EQ(embedding.vector("\uFF33\uFF43\uFF4F\uFF52\uFF45"), embedding.vector("score"))
        << "full-width letters";
    EXPECT_NE(embedding.vector("the storm"), embedding.vector("storm the"));  // word pairs count
}

TEST(HashedSentenceEmbedding, RelatedWordsLandNearEachOther) {
    HashedSentenceEmbedding embedding;
    const auto football = *embedding.vector("football");
    EXPECT_GT(dot(football, *embedding.vector("footballer")), 0.4);
    EXPECT_LT(std::abs(dot(football, *embedding.vector("spreadsheet"))), 0.2);
}

TEST(HashedSentenceEmbedding, ScriptsWithoutSpacesShareCharacterGrams) {
    HashedSentenceEmbedding embedding;
    struct Case {
        const char* a;
        const char* b;
        bool near;
    };
    const std::vector<Case> cases = {
        // "football match live" / "football news": both hold "football"
        {"\u8DB3\u7403\u6BD4\u8D5B\u76F4\u64AD", "\u8DB3\u7403\u65B0\u95FB", true},
        // "online shopping cart" (Japanese, with the prolonged sound mark) / "cart"
        {"\u30AA\u30F3\u30E9\u30A4\u30F3\u30B7\u30E7\u30C3\u30D7\u306E\u30AB\u30FC\u30C8",
         "\u30AB\u30FC\u30C8", true},
        // Korean "football news" / "football": Hangul runs too
        {"\uCD95\uAD6C\uB274\uC2A4", "\uCD95\uAD6C", true},
        // Thai "football" / "football results"
        {"\u0E1F\u0E38\u0E15\u0E1A\u0E2D\u0E25", "\u0E1C\u0E25\u0E1F\u0E38\u0E15\u0E1A\u0E2D\u0E25",
         true},
        // "football" / "spreadsheet"
        {"\u8DB3\u7403", "\u7535\u5B50\u8868\u683C", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const double similarity = dot(*embedding.vector(c.a), *embedding.vector(c.b));
        if (c.near) {
            EXPECT_GT(similarity, 0.2);
        } else {
            EXPECT_LT(std::abs(similarity), 0.1);
        }
    }
    // A Latin word beside a run stays a word of its own.
    EXPECT_GT(dot(*embedding.vector("Steam \u5546\u5E97"), *embedding.vector("steam")), 0.3);
    EXPECT_EQ(embedding.vector("\u7B2C3\u8A71"), embedding.vector("\u7B2C7\u8A71"));
}

// A title's last part after a spaced separator ("- Site", "| App", "_站名") counts once more as
// the site's name; hyphens inside words, and last parts too long to be a name, don't.
TEST(HashedSentenceEmbedding, ReadsTheLastPartOfATitleAsTheSiteName) {
    HashedSentenceEmbedding embedding;
    struct Case {
        const char* tailed;
        const char* plain;
        bool same;
    };
    const std::vector<Case> cases = {
        {"Weekly report - Norvale", "Weekly report Norvale", false},
        {"Weekly report | Norvale", "Weekly report Norvale", false},
        {"Weekly report \u2014 Norvale", "Weekly report Norvale", false},
        {"\u65B0\u95FB_\u661F\u6CB3", "\u65B0\u95FB \u661F\u6CB3", false},  // "news_<site>"
        {"state-of-the-art design", "state of the art design", true},
        {"Weekly report -Norvale", "Weekly report Norvale", true},
        {"Note - the team met on Monday and agreed on the plan for the quarter",
         "Note the team met on Monday and agreed on the plan for the quarter", true},
        {"- Norvale", "Norvale", true},  // nothing before it: no title to end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tailed);
        EXPECT_EQ(embedding.vector(c.tailed) == embedding.vector(c.plain), c.same);
    }
    // The site's words weigh a little more, but the title's own words still decide.
    const auto tailed = *embedding.vector("Live score and lineups - Norvale");
    EXPECT_GT(dot(tailed, *embedding.vector("Live score and lineups")), 0.7);
}

TEST(HashedSentenceEmbedding, TextWithoutWordsCannotBeEmbedded) {
    HashedSentenceEmbedding embedding;
    EXPECT_FALSE(embedding.vector(""));
    EXPECT_FALSE(embedding.vector(" -- !! \U0001F600 \n"));
    EXPECT_TRUE(embedding.vector("\u4E2D\u6587"));  // letters of any script
    EXPECT_TRUE(embedding.vector(std::string("bad \xFF\xFE bytes")));
    EXPECT_TRUE(embedding.vector(std::string(100'000, 'a')));  // one very long word
}

TEST(HashedSentenceEmbedding, ItsPlacesAreTheVectorsPlacesThatArentZero) {
    HashedSentenceEmbedding embedding;
    // One after another on one thread, which reuses one vector: a text that leaves places
    // behind, or one that can't be embedded half-way, must not reach the next.
    const std::vector<std::string> texts = {
        "Live score: Rovers vs United",
        std::string(3000, 'x') + " tail - Norvale",
        " -- !! \n",
        "\u7B2C3\u8A71 Steam \u5546\u5E97",
        "",
        "Quarterly report draft.docx",
        "Live score: Rovers vs United",
    };
    // The list written into is kept from text to text, as the classifier keeps it: each text
    // gets exactly its own places, and an empty list when it can't be embedded.
    SparseVector kept;
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const auto dense = embedding.vector(text);
        const auto places = embedding.sparseVector(text);
        ASSERT_EQ(dense.has_value(), places.has_value());
        ASSERT_EQ(embedding.sparseVectorInto(text, kept), places.has_value());
        if (dense) {
            EXPECT_EQ(*places, nonZeroPlaces(*dense));
            EXPECT_EQ(kept, *places);
        } else {
            EXPECT_TRUE(kept.empty());
        }
    }
}

}  // namespace
}  // namespace lumivex
