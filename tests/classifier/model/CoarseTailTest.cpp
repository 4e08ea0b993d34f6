#include "lumivex/classifier/model/CoarseTail.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "lumivex/classifier/model/Blake2s.h"

namespace lumivex {
namespace {

std::string hex(const std::vector<std::uint8_t>& d) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (const auto b : d) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 0xF]);
    }
    return s;
}

TEST(Blake2s, KnownAnswers) {
    // RFC 7693, Appendix B.
    EXPECT_EQ(hex(BLAKE2s::digest("abc", 32)),
              "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982");
    EXPECT_EQ(hex(BLAKE2s::digest("", 32)),
              "69217a3079908094e11121d042354a7c1f55b6482ca1a51e1b250dfd1ed0eef9");
}

TEST(Blake2s, MatchesOpenSSLAcrossBlockEdges) {
    const EVP_MD* md = EVP_get_digestbyname("BLAKE2S256");
    ASSERT_NE(md, nullptr);
    std::string input;
    for (std::size_t n = 0; n <= 200; ++n) {
        unsigned char expected[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        ASSERT_EQ(EVP_Digest(input.data(), input.size(), expected, &length, md, nullptr), 1);
        ASSERT_EQ(length, 32u);
        EXPECT_EQ(BLAKE2s::digest(input, 32), std::vector<std::uint8_t>(expected, expected + 32))
            << n;
        input.push_back(static_cast<char>(n * 7 + 3));
    }
}

TEST(Blake2s, Lengths) {
    const auto full = BLAKE2s::digest("www.example.com", 32);
    const auto half = BLAKE2s::digest("www.example.com", 16);
    ASSERT_EQ(half.size(), 16u);
    EXPECT_NE(half, std::vector<std::uint8_t>(full.begin(), full.begin() + 16));
    EXPECT_EQ(BLAKE2s::digest("x", 1).size(), 1u);
    EXPECT_TRUE(BLAKE2s::digest("x", 0).empty());
    EXPECT_TRUE(BLAKE2s::digest("x", 33).empty());
}

TEST(CoarseTail, FeatureTable) {
    EXPECT_EQ(CoarseTail::features("", ""), CoarseTail::Features{});

    const auto long600 = CoarseTail::features(std::string(600, 'a'), "");
    EXPECT_FLOAT_EQ(long600[0], 1.0f);
    EXPECT_FLOAT_EQ(long600[5], 1.0f);
    // Characters are grapheme clusters: a family emoji is one character, an accented e is one.
    EXPECT_FLOAT_EQ(
        CoarseTail::features("\U0001F468\u200D\U0001F469\u200D\U0001F467 e\u0301", "")[0],
        3.0f / 500.0f);

    const auto spaced = CoarseTail::features(std::string(100, ' '), "");
    EXPECT_FLOAT_EQ(spaced[4], 1.0f);
    EXPECT_FLOAT_EQ(spaced[0], 100.0f / 500.0f);
    EXPECT_FLOAT_EQ(CoarseTail::features("a b\u00A0c\td", "")[4],
                    1.0f / 80.0f);  // plain spaces only

    const auto all = CoarseTail::features("(3) [Live] \u26BD Match", "news.example.org");
    EXPECT_EQ(all[1], 1.0f);
    EXPECT_EQ(all[2], 1.0f);
    EXPECT_EQ(all[3], 1.0f);
    EXPECT_EQ(all[5], 1.0f);
    EXPECT_EQ(all[6], static_cast<float>(CoarseTail::domainHashBucket("news.example.org")));
    EXPECT_EQ(all[7], 0.0f);
    EXPECT_EQ(all[8], 0.0f);
    EXPECT_EQ(all[9], 0.0f);
}

TEST(CoarseTail, Emoji) {
    EXPECT_TRUE(CoarseTail::containsEmoji("goal \U0001F3C6"));
    EXPECT_TRUE(CoarseTail::containsEmoji("\u2600"));
    EXPECT_TRUE(CoarseTail::containsEmoji("\u23F0 alarm"));
    EXPECT_TRUE(CoarseTail::containsEmoji("\U0001FAFF"));
    EXPECT_FALSE(CoarseTail::containsEmoji("\U0001FB00 \u22FF \u27C0 plain"));
}

TEST(CoarseTail, NotificationPrefix) {
    struct Case {
        const char* title;
        bool expected;
    };
    const Case cases[] = {
        {"(3) Inbox", true},
        {"(12)\u3000Feed", true},
        {"(3)Inbox", false},
        {"() Inbox", false},
        {"(3a) Inbox", false},
        {"(3) x", true},
        {"(3) ", false},
        {"(123", false},
        {"(1234", false},
        {"(3)", false},
        {"x(3) Inbox", false},
        {"(\uFF13) Inbox", false},
        {"(3\u0301) Inbox", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoarseTail::hasNotificationPrefix(c.title), c.expected) << c.title;
}

TEST(CoarseTail, BracketTag) {
    const std::string thirty(30, 'x');
    struct Case {
        std::string title;
        bool expected;
    };
    const Case cases[] = {
        {"[Live] match", true},        {"\u3010\u901F\u5831\u3011 news", true},
        {"[mixed\u3011 shapes", true}, {"[] empty", false},
        {"[] then [x]", true},         {"[[x]", true},
        {"no close [here", false},     {"ends with [", false},
        {"[" + thirty + "]", true},    {"[" + thirty + "x]", false},
        {"]backwards[", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoarseTail::hasBracketTag(c.title), c.expected) << c.title;
}

TEST(CoarseTail, LanguageBucket) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"123 !?", 0},
        {"hello", 1},
        {"\uC548\uB155 hello", 4},
        {"\u3072\u3089\u304C\u306A \u6F22\u5B57", 3},
        {"\u6F22\u5B57 abc", 2},
        {"\u00E9t\u00E9", 1},
        {"\u00E9\u00E9", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CoarseTail::languageBucket(c.text), c.expected) << c.text;
}

TEST(CoarseTail, HostBucket) {
    EXPECT_EQ(CoarseTail::domainHashBucket(""), 0);
    for (const char* host : {"example.com", "EXAMPLE.com", "a", "news.ycombinator.com"}) {
        const auto d = BLAKE2s::digest(host, 32);
        const std::uint32_t first =
            d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
        EXPECT_EQ(CoarseTail::domainHashBucket(host), static_cast<int>(first % 512)) << host;
    }
    // The host is hashed as given: no lower-casing.
    EXPECT_NE(CoarseTail::domainHashBucket("news.example.com"),
              CoarseTail::domainHashBucket("NEWS.example.com"));
}

}  // namespace
}  // namespace lumivex
