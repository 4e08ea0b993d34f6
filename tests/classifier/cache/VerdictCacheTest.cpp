#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivex/classifier/SingleFlightCoalescer.h"
#include "lumivex/classifier/VerdictCache.h"

namespace lumivex {
namespace {

NativeResult verdict(std::string label) {
    return {std::move(label), 0.8, true, {}, {}};
}

TEST(CacheKey, NormalisesDigitsSpacingAndCase) {
    const auto key = VerdictCache::key("Scores.Example.COM", "  Rovers 2-1 United\t\n(LIVE)  ");
    EXPECT_EQ(key, "scores.example.com\trovers - united (live) ");
    // The host: ASCII capitals only are lowered in ASCII (the bytes beside them stay), any other
    // host through full lower-casing.
    EXPECT_EQ(VerdictCache::key("A@Z[a`z{.Host", "x"), "a@z[a`z{.host\tx");
    EXPECT_EQ(VerdictCache::key("B\u00DCCHER.De", "x"), "b\u00FCcher.de\tx");

    // Same text apart from digits, case and runs of blanks: one key. Another host: another key.
    EXPECT_EQ(VerdictCache::key("h", "Episode 4 of 10"),
              VerdictCache::key("h", "episode   12 OF 9"));
    EXPECT_NE(VerdictCache::key("h", "Episode 4"), VerdictCache::key("other", "Episode 4"));

    struct Case {
        const char* name;
        std::string text;
        std::string normalised;
    };
    const std::vector<Case> cases = {
        {"other digits", "Round \u0663 \u096A", "round "},  // Arabic-Indic three, Devanagari four
        // A dropped numeral leaves the white-space flag as it was.
        {"fractions and roman numerals", "\u00BD cup \u2163", "cup "},
        {"fullwidth digits", "Page \uFF11\uFF12", "page "},
        {"numbers between words", "a1b", "ab"},
        {"digits between blanks", "a 1 b", "a b"},
        {"no-break and ideographic space", "a\u00A0\u3000b", "a b"},
        {"line separators", "a\u2028\u2029b", "a b"},
        {"empty", "", ""},
        {"only white space", " \n\t ", ""},
        {"non-ASCII case", "\u00C9T\u00C9", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerdictCache::key("", c.text), "\t" + c.normalised);
    }
}

TEST(CacheKey, CutsTheTextAt1500Characters) {
    const std::string longText(2000, 'x');
    EXPECT_TRUE(VerdictCache::key("", longText) == "\t" + std::string(1500, 'x'));
    // A letter outside ASCII past the cut sends the text through the general reading, which
    // keeps the same 1500.
    EXPECT_TRUE(VerdictCache::key("", longText + "\u00C9") == "\t" + std::string(1500, 'x'));

    // Digits do not count towards the limit; white space does.
    std::string mixed;
    for (int i = 0; i < 1000; ++i) mixed += "a1 ";
    const auto key = VerdictCache::key("", mixed);
    EXPECT_EQ(key.size(), 1 + 1500u);
    EXPECT_EQ(key.substr(1, 6), "a a a ");

    // Characters of several scalars count once; the character that reaches the limit keeps only
    // its first scalar, as a builder that stops at 1500 characters would.
    std::string accented;
    for (int i = 0; i < 1600; ++i) accented += "e\u0301";
    const auto cut = VerdictCache::key("", accented);
    std::string expected = "\t";
    for (int i = 0; i < 1499; ++i) expected += "e\u0301";
    expected += "e";
    EXPECT_TRUE(cut == expected);

    // Exactly 1500 characters, the last of one scalar, are kept whole.
    std::string exact;
    for (int i = 0; i < 1499; ++i) exact += "e\u0301";
    exact += "x";
    EXPECT_TRUE(VerdictCache::key("", exact) == "\t" + exact);
}

TEST(CacheKey, AsciiTextGivesTheKeyOfTheGeneralReading) {
    // ASCII text is read byte by byte; one letter outside ASCII at its end sends it through the
    // general reading, whose key must be the same with that letter added.
    const std::vector<std::string> texts = {
        "Photo ab shared by a friend on Instagram",
        "  MIXED case\tand\r\nline ends 2024 ",
        "controls \x01\x1F stay, \x0B\x0C do not",
        "a1b 22 c3",
        "",
        " \n ",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VerdictCache::key("Host.Example", text + "\u00C9"),
                  VerdictCache::key("Host.Example", text) + "\u00E9");
    }
}

TEST(VerdictCache, EntriesLive600Seconds) {
    VerdictCache cache;
    cache.store("k", verdict("Sports"), 1000, false);
    EXPECT_TRUE(cache.lookup("k", 1599, false));
    EXPECT_FALSE(cache.lookup("k", 1600, false));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.order().empty());
}

TEST(VerdictCache, NativeEntriesGiveWayOnceTheAccurateTierIsReady) {
    VerdictCache cache;
    cache.store("native", verdict("Sports"), 0, false);
    cache.store("accurate", verdict("News & Media"), 0, true);
    EXPECT_TRUE(cache.lookup("native", 10, false));
    EXPECT_TRUE(cache.lookup("accurate", 10, false));
    EXPECT_TRUE(cache.lookup("accurate", 10, true));
    EXPECT_FALSE(cache.lookup("native", 10, true));
    EXPECT_FALSE(cache.lookup("native", 10, false)) << "dropped";
}

TEST(VerdictCache, The257thKeyEvictsTheOldest) {
    VerdictCache cache;
    for (int i = 0; i < 256; ++i) cache.store("k" + std::to_string(i), verdict("Other"), i, false);
    // Replacing an entry keeps its place.
    cache.store("k0", verdict("Sports"), 300, false);
    EXPECT_EQ(cache.order().front(), "k0");
    cache.store("k256", verdict("Shopping"), 301, false);
    EXPECT_EQ(cache.size(), 256u);
    EXPECT_FALSE(cache.contains("k0"));
    EXPECT_FALSE(cache.lookup("k0", 302, false));
    const auto hit = cache.lookup("k256", 302, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->result.label, "Shopping");
    EXPECT_EQ(hit->at, 301);
    EXPECT_TRUE(cache.contains("k1"));
    EXPECT_TRUE(cache.contains("k256"));

    // The new key takes the evicted one's place at the end of the order, and gives it up again:
    // dropped for age, then by the next keys in turn.
    auto order = cache.order();
    EXPECT_EQ(order.size(), 256u);
    EXPECT_EQ(order.front(), "k1");
    EXPECT_EQ(order.back(), "k256");
    EXPECT_FALSE(cache.lookup("k256", 901, false));
    cache.store("k257", verdict("Other"), 302, false);
    cache.store("k258", verdict("Other"), 303, false);
    order = cache.order();
    EXPECT_EQ(order.size(), 256u);
    EXPECT_EQ(order.front(), "k2");
    EXPECT_EQ(order.back(), "k258");
    EXPECT_EQ(std::count(order.begin(), order.end(), "k256"), 0);
}

TEST(VerdictCache, AKeyDroppedForAgeHoldsOnePlace) {
    VerdictCache cache;
    cache.store("old", verdict("Sports"), 0, false);
    for (int i = 0; i < 10; ++i) cache.store("k" + std::to_string(i), verdict("Other"), 700, false);
    EXPECT_FALSE(cache.lookup("old", 700, false));
    cache.store("old", verdict("Sports"), 700, false);
    const auto order = cache.order();
    EXPECT_EQ(std::count(order.begin(), order.end(), "old"), 1);
    EXPECT_EQ(order.back(), "old");

    // The full capacity stays usable: 256 live keys, none evicted early.
    for (int i = 10; i < 255; ++i)
        cache.store("k" + std::to_string(i), verdict("Other"), 701, false);
    EXPECT_EQ(cache.size(), 256u);
    EXPECT_TRUE(cache.contains("k0"));
    EXPECT_TRUE(cache.contains("old"));
    cache.store("one more", verdict("Other"), 702, false);
    EXPECT_FALSE(cache.contains("k0"));
    EXPECT_TRUE(cache.contains("old"));
}

TEST(SingleFlightCoalescer, RunsOneAndKeepsTheNewestWaiting) {
    SingleFlightCoalescer<std::string> coalescer;
    auto a = coalescer.admit("A");
    EXPECT_EQ(a.run, "A");
    EXPECT_FALSE(a.superseded);
    auto b = coalescer.admit("B");
    EXPECT_FALSE(b.run);
    EXPECT_FALSE(b.superseded);
    auto c = coalescer.admit("C");
    EXPECT_FALSE(c.run);
    EXPECT_EQ(c.superseded, "B");

    EXPECT_EQ(coalescer.finish(), "C");
    EXPECT_TRUE(coalescer.inFlight());
    EXPECT_FALSE(coalescer.finish());
    EXPECT_FALSE(coalescer.inFlight());

    coalescer.admit("D");
    coalescer.admit("E");
    EXPECT_EQ(coalescer.abandon(), "E");
    EXPECT_FALSE(coalescer.inFlight());
    EXPECT_EQ(coalescer.admit("F").run, "F");
}

}  // namespace
}  // namespace lumivex
