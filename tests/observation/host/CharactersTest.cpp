#include "lumivex/observation/Characters.h"

#include <gtest/gtest.h>

#include <string>

namespace lumivex {
namespace {

// ASCII text takes a shortcut past the break iterator; the answers must be the iterator's.
TEST(Characters, PrefixAndCountAgreeWithCharacterBoundaries) {
    const std::string acute = "e\xCC\x81";  // e + combining acute: one character
    struct Case {
        std::string text;
        std::size_t count;
        std::string prefix;
        std::size_t counted;  // countUpTo(text, count)
    };
    const Case cases[] = {
        {"abcdef", 3, "abc", 3},
        {"ab", 5, "ab", 2},
        {"abc\r\ndef", 4, "abc\r\n", 4},  // CR LF is one character
        {"abc\r", 4, "abc\r", 4},
        {"ab" + acute + "x", 3, "ab" + acute, 3},  // the mark joins the last character
        {"ab" + acute, 2, "ab", 2},                // ... and is not cut off the one after it
        {"abc" + acute, 4, "abc" + acute, 4},
        {"", 3, "", 0},
        {"abc", 0, "", 0},
        // Longer ASCII runs are passed eight bytes at a time: a cut, a CR LF, a mark or another
        // script inside or just after such a run.
        {"abcdefghijklmnopq", 9, "abcdefghi", 9},
        {"abcdefg\r\nhijklmnopq", 12, "abcdefg\r\nhijk", 12},
        {"abcdefgh\r\nijklmnopqr", 30, "abcdefgh\r\nijklmnopqr", 19},
        {"abcdefghijklmno" + acute + "x", 16, "abcdefghijklmno" + acute, 16},
        {"abcdefghijk\xC3\xA9lmnopqrstu", 13, "abcdefghijk\xC3\xA9l", 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characters::prefix(c.text, c.count), c.prefix) << c.text << " " << c.count;
        EXPECT_EQ(characters::countUpTo(c.text, c.count), c.counted) << c.text << " " << c.count;
    }
}

}  // namespace
}  // namespace lumivex
