#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumivex/classifier/NativeClassifier.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A text of `n` characters whose character i is letter (i % 26), so windows show where they start.
std::string letters(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

TEST(NativeWindows, CountsUserPerceivedCharacters) {
    EXPECT_TRUE(NativeClassifier::windows("abc").empty());
    EXPECT_TRUE(NativeClassifier::windows("  \n abc \t").empty());
    EXPECT_EQ(NativeClassifier::windows(" abcd\n"), std::vector<std::string>{"abcd"});
    // CR LF inside a text is one character, a lone CR or LF one each.
    EXPECT_TRUE(NativeClassifier::windows("a\r\nb").empty());
    EXPECT_EQ(NativeClassifier::windows("a\rb\n\rc").size(), 1u);
    EXPECT_EQ(NativeClassifier::windows("a\r\nbc").size(), 1u);

    // Four characters, each of several scalars: a family emoji, a flag, e + combining acute, a
    // keycap sequence. Three of them are still too short.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string flag = "\U0001F1EB\U0001F1F7";
    const std::string accented = "e\u0301";
    const std::string keycap = "1\uFE0F\u20E3";
    EXPECT_TRUE(NativeClassifier::windows(family + flag + accented).empty());
    EXPECT_EQ(NativeClassifier::windows(family + flag + accented + keycap).size(), 1u);
}

TEST(NativeWindows, CutsLongTextsEvery190Characters) {
    const auto exact = NativeClassifier::windows(letters(380));
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].size(), 380u);

    // 381 characters: windows at 0 and 190; the one-character tail at 380 is dropped.
    const auto longer = NativeClassifier::windows(letters(381));
    ASSERT_EQ(longer.size(), 2u);
    EXPECT_EQ(longer[0], letters(380));
    EXPECT_EQ(longer[1].size(), 191u);
    EXPECT_EQ(longer[1].front(), 'a' + 190 % 26);

    // A tail of 41 characters stays, one of 40 goes.
    EXPECT_EQ(NativeClassifier::windows(letters(380 + 41)).size(), 3u);
    EXPECT_EQ(NativeClassifier::windows(letters(380 + 40)).size(), 2u);

    // 10 000 characters: 24 windows, the last starting at 4 370; nothing after 4 750 is read.
    const std::string big = letters(10'000);
    const auto many = NativeClassifier::windows(big);
    ASSERT_EQ(many.size(), 24u);
    EXPECT_EQ(many.back(), big.substr(4370, 380));
}

TEST(NativeWindows, NeverSplitsACharacter) {
    // 200 accented letters (two scalars each, one character) make 400 characters: two windows of
    // 380 and 210 characters, each of whole characters.
    const auto windows = NativeClassifier::windows(repeat("e\u0301", 400));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], repeat("e\u0301", 380));
    EXPECT_EQ(windows[1], repeat("e\u0301", 210));

    // Nor a CR LF: 380 characters of "x" and CR LF pairs end after a whole pair.
    const auto lines = NativeClassifier::windows(repeat("x\r\n", 200));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], repeat("x\r\n", 190));
}

// A head over `dim` dimensions whose row for `label` is the unit vector e_i for the i-th label.
Json headJson(int dim) {
    Json classes = Json::array();
    Json coef = Json::array();
    Json intercept = Json::array();
    int i = 0;
    for (auto label : kNativeSupportedClasses) {
        classes.push_back(std::string(label));
        Json row = Json::array();
        for (int j = 0; j < dim; ++j) row.push_back(j == i ? 10.0 : 0.0);
        coef.push_back(row);
        intercept.push_back(0.0);
        ++i;
    }
    return Json{{"classes", classes}, {"dim", dim}, {"coef", coef}, {"intercept", intercept}};
}

TEST(NativeHeadLoad, ChecksInOrder) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        int embedderDimension;
        std::optional<HeadLoadError> error;
    };
    const std::vector<Case> cases = {
        {"valid", [](Json&) {}, 8, std::nullopt},
        {"classes in another order", [](Json& h) { std::swap(h["classes"][0], h["classes"][7]); },
         8, std::nullopt},
        {"whole number written with a fraction", [](Json& h) { h["dim"] = 8.0; }, 8, std::nullopt},
        {"dim below the embedder's", [](Json&) {}, 9, HeadLoadError::invalidDimension},
        {"dim zero", [](Json& h) { h["dim"] = 0; }, 0, HeadLoadError::invalidDimension},
        {"dim negative", [](Json& h) { h["dim"] = -8; }, -8, HeadLoadError::invalidDimension},
        {"dim beyond any int", [](Json& h) { h["dim"] = 4294967304LL; }, 8,
         HeadLoadError::invalidDimension},
        {"Gambling instead of Other", [](Json& h) { h["classes"][4] = "Gambling"; }, 8,
         HeadLoadError::invalidClasses},
        {"Sports twice", [](Json& h) { h["classes"][4] = "Sports"; }, 8,
         HeadLoadError::invalidClasses},
        {"a ninth class", [](Json& h) { h["classes"].push_back("Gambling"); }, 8,
         HeadLoadError::invalidClasses},
        {"a row missing", [](Json& h) { h["coef"].erase(7); }, 8, HeadLoadError::invalidRowCount},
        {"an intercept missing", [](Json& h) { h["intercept"].erase(7); }, 8,
         HeadLoadError::invalidRowCount},
        {"a short row", [](Json& h) { h["coef"][3].erase(0); }, 8,
         HeadLoadError::invalidRowDimension},
        {"NaN in a row", [](Json& h) { h["coef"][2][1] = "NaN"; }, 8,
         HeadLoadError::invalidCoefficient},
        {"Infinity in a row", [](Json& h) { h["coef"][2][1] = "Infinity"; }, 8,
         HeadLoadError::invalidCoefficient},
        {"NaN intercept", [](Json& h) { h["intercept"][5] = "NaN"; }, 8,
         HeadLoadError::invalidIntercept},
        {"-Infinity intercept", [](Json& h) { h["intercept"][0] = "-Infinity"; }, 8,
         HeadLoadError::invalidIntercept},
        {"row checked before values",
         [](Json& h) {
             h["coef"][0][0] = "NaN";
             h["coef"][1].erase(0);
         },
         8, HeadLoadError::invalidRowDimension},
        {"other text for a number", [](Json& h) { h["coef"][0][0] = "nan"; }, 8,
         HeadLoadError::undecodable},
        {"key missing", [](Json& h) { h.erase("intercept"); }, 8, HeadLoadError::undecodable},
        {"dim as text", [](Json& h) { h["dim"] = "8"; }, 8, HeadLoadError::undecodable},
        {"dim with a fraction", [](Json& h) { h["dim"] = 8.5; }, 8, HeadLoadError::undecodable},
        {"not an object", [](Json& h) { h = Json::array(); }, 8, HeadLoadError::undecodable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json head = headJson(8);
        c.edit(head);
        const auto loaded = loadNativeHead(head.dump(), c.embedderDimension);
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<HeadLoadError>(loaded));
            EXPECT_EQ(std::get<HeadLoadError>(loaded), *c.error);
        } else {
            ASSERT_TRUE(std::holds_alternative<NativeHead>(loaded));
        }
    }
    ASSERT_TRUE(std::holds_alternative<HeadLoadError>(loadNativeHead("{\"classes\": [", 8)));
    EXPECT_EQ(std::get<HeadLoadError>(loadNativeHead("", 8)), HeadLoadError::undecodable);
}

// An embedder whose vector is looked up by the window's first letter: 'a' points at the first
// class, 'b' at the second and so on; other texts can't be embedded.
NativeClassifier::EmbeddingProvider letterEmbedder(int dim = 8) {
    return [dim]() -> std::optional<NativeEmbeddingSource> {
        return NativeEmbeddingSource{
            dim,
            [dim](std::string_view text) -> std::optional<std::vector<double>> {
                if (text.empty() || text[0] < 'a' || text[0] >= 'a' + dim) return std::nullopt;
                std::vector<double> v(dim, 0.0);
                v[text[0] - 'a'] = 3.0;  // not unit length: the tier scales it
                return v;
            },
            {}};
    };
}

NativeClassifier::HeadDataProvider headData(Json head) {
    return [text = head.dump()] { return std::optional<std::string>(text); };
}

TEST(NativeClassifier, StartSettlesEmbedderHeadAndFailure) {
    NativeClassifier ready(letterEmbedder(), headData(headJson(8)));
    ready.start();
    EXPECT_TRUE(ready.hasEmbedding());
    EXPECT_TRUE(ready.hasHead());
    EXPECT_FALSE(ready.failure());

    for (auto provider : std::vector<NativeClassifier::EmbeddingProvider>{
             [] { return std::optional<NativeEmbeddingSource>(); },
             [] {
                 return std::optional<NativeEmbeddingSource>(
                     NativeEmbeddingSource{0, letterEmbedder()()->vector, {}});
             },
             nullptr}) {
        NativeClassifier none(provider, headData(headJson(8)));
        none.start();
        EXPECT_FALSE(none.hasEmbedding());
        EXPECT_FALSE(none.hasHead());
        EXPECT_EQ(none.failure(), std::string(NativeClassifier::noEmbedderFailure));
        EXPECT_FALSE(none.classify("abcdef"));
    }

    Json broken = headJson(8);
    broken["intercept"][5] = "NaN";
    for (auto provider : std::vector<NativeClassifier::HeadDataProvider>{
             headData(broken), [] { return std::optional<std::string>(); },
             headData(headJson(7))}) {
        NativeClassifier headless(letterEmbedder(), provider);
        headless.start();
        EXPECT_FALSE(headless.hasEmbedding());
        EXPECT_FALSE(headless.hasHead());
        EXPECT_EQ(headless.failure(), std::string(NativeClassifier::headFailure));
        EXPECT_FALSE(headless.classify("abcdef"));
    }

    // A later start that succeeds clears the failure.
    bool fail = true;
    NativeClassifier flaky(letterEmbedder(), [&]() -> std::optional<std::string> {
        if (fail) return std::nullopt;
        return headJson(8).dump();
    });
    flaky.start();
    EXPECT_TRUE(flaky.failure());
    fail = false;
    flaky.start();
    EXPECT_FALSE(flaky.failure());
    EXPECT_TRUE(flaky.classify("abcd"));
}

TEST(NativeClassifier, ScoresEveryWindowAndAgrees) {
    NativeClassifier tier(letterEmbedder(), headData(headJson(8)));
    EXPECT_FALSE(tier.classify("abcdef")) << "not started";
    tier.start();

    // One short window starting with 'a': the first class, softmax of 10 against seven zeros.
    const auto one = tier.classify("  abcd  ");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->label, "Adult");
    EXPECT_NEAR(one->conf, std::exp(10.0) / (std::exp(10.0) + 7), 1e-12);
    EXPECT_TRUE(one->confirmed);
    EXPECT_FALSE(one->probs);
    EXPECT_FALSE(one->coarse);

    // Windows at 0 ('a'), 190 ('i': can't be embedded, skipped), 380 ('q': skipped), 570 ('y'...).
    // With the window at 0 as the only top, the verdict is its label.
    EXPECT_EQ(tier.classify(letters(700))->label, "Adult");

    // Three windows starting with 'c', 'c', 'd' (built by hand): "Movies & TV" tops two.
    std::string text =
        "c" + std::string(189, 'x') + "c" + std::string(189, 'x') + "d" + std::string(99, 'x');
    const auto agreed = tier.classify(text);
    ASSERT_TRUE(agreed);
    EXPECT_EQ(agreed->label, "Movies & TV");
    EXPECT_TRUE(agreed->confirmed);

    // Nothing embeddable: no verdict.
    EXPECT_FALSE(tier.classify("zzzz zzzz"));
    EXPECT_FALSE(tier.classify("abc"));
}

TEST(NativeClassifier, SkipsUnusableVectors) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> vector;
        bool scored;
    };
    const std::vector<Case> cases = {
        {"usable", {1, 0, 0, 0}, true},           {"wrong length", {1, 0, 0}, false},
        {"NaN component", {1, nan, 0, 0}, false}, {"infinite component", {inf, 0, 0, 0}, false},
        {"zero vector", {0, 0, 0, 0}, false},     {"norm overflows", {1e200, 1e200, 0, 0}, false},
    };
    // A head over four dimensions whose first row reads the first component.
    Json wide = headJson(8);
    Json four = Json{{"classes", wide["classes"]},
                     {"dim", 4},
                     {"intercept", wide["intercept"]},
                     {"coef", Json::array()}};
    for (int r = 0; r < 8; ++r)
        four["coef"].push_back(Json::array({r == 0 ? 1.0 : 0.0, 0.0, 0.0, 0.0}));
    const auto loaded = loadNativeHead(four.dump(), 4);
    ASSERT_TRUE(std::holds_alternative<NativeHead>(loaded));
    const auto& h = std::get<NativeHead>(loaded);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeClassifier::score(h, c.vector).has_value(), c.scored);
    }

    // Logits that overflow are skipped too.
    NativeHead huge = h;
    huge.weight(0, 0) = std::numeric_limits<double>::max();
    huge.intercept[0] = std::numeric_limits<double>::max();
    EXPECT_FALSE(NativeClassifier::score(huge, {1, 0, 0, 0}));

    // Ties go to the lowest row.
    NativeHead flat = h;
    flat.weight(0, 0) = 0;
    const auto tie = NativeClassifier::score(flat, {1, 0, 0, 0});
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->label, "Adult");
    EXPECT_DOUBLE_EQ(tie->p, 1.0 / 8);
}

}  // namespace
}  // namespace lumivex
