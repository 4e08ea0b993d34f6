#include <gtest/gtest.h>

#include "lumivex/platform/storage/Json.h"

namespace lumivex {
namespace {

TEST(Json, DumpIsCompactSortedWithEscapedSlashAndWholeDoublesWithoutFraction) {
    Json v = {
        {"zeta", 1}, {"alpha", "a/b"}, {"mid", 3.0}, {"frac", 0.45}, {"list", {true, nullptr}}};
    EXPECT_EQ(json::dump(v), R"({"alpha":"a\/b","frac":0.45,"list":[true,null],"mid":3,"zeta":1})");
}

TEST(Json, IllFormedUtf8IsReplacedNotFatal) {
    Json v = std::string("ok\xff\xfe");
    EXPECT_EQ(json::dump(v), "\"ok\xEF\xBF\xBD\xEF\xBF\xBD\"");
    Json ctl = std::string("a\nb\x01");
    EXPECT_EQ(json::dump(ctl), R"("a\nb\u0001")");
    // Every escape between and around plain runs, and ill-formed bytes beside them.
    Json mixed = std::string("\"q\" \\ a/b\tc\x1f\x7f\xc3\xa9\xff end");
    EXPECT_EQ(json::dump(mixed), "\"\\\"q\\\" \\\\ a\\/b\\tc\\u001f\x7f\xc3\xa9\xEF\xBF\xBD end\"");
}

TEST(Json, ReadAcceptsEscapedAndPlainSlash) {
    EXPECT_EQ(json::parse(R"({"a":"x\/y"})")->at("a"), "x/y");
    EXPECT_EQ(json::parse(R"({"a":"x/y"})")->at("a"), "x/y");
    EXPECT_FALSE(json::parse("{not json"));
    EXPECT_FALSE(json::parse("{} trailing"));
}

TEST(Json, NestingDeeperThanTheLimitIsRefused) {
    const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open;
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    EXPECT_TRUE(json::parse(nested(json::kMaxDepth, "[", "]")));
    EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1, "[", "]")));
    EXPECT_TRUE(json::parse("{\"a\":" + nested(json::kMaxDepth - 1, "[", "]") + "}"));
    EXPECT_FALSE(json::parse("{\"a\":" + nested(json::kMaxDepth, "{\"b\":", "}") + "}"));
    EXPECT_FALSE(json::parse(nested(44'000, "[", "]")));  // a stack overflow before the limit
    EXPECT_FALSE(json::parse(std::string(1'000'000, '[')));
    // Brackets inside strings, escaped quotes included, are text, not nesting.
    const std::string deepText =
        "\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"";
    const auto parsed = json::parse("[" + deepText + "]");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->at(0).get<std::string>().size(), 1001u);
}

TEST(Json, Iso8601CutsTheFractionAndReadsOffsets) {
    EXPECT_EQ(json::iso8601(Date::fromUnix(0.999)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(json::iso8601(Date::fromUnix(1'765'702'469.7)), "2025-12-14T08:54:29Z");
    EXPECT_EQ(json::iso8601(Date::fromUnix(-0.5)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(json::parseIso8601("2025-12-14T08:54:29Z")->unixSeconds(), 1'765'702'469);
    EXPECT_EQ(json::parseIso8601("2025-12-14T09:54:29+01:00")->unixSeconds(), 1'765'702'469);
    for (const char* bad : {"2025-12-14T08:54:29", "2025-12-14 08:54:29Z", "2025-02-30T00:00:00Z",
                            "2025-12-14T08:54:29.5Z", "2025-12-14T24:00:00Z", ""}) {
        EXPECT_FALSE(json::parseIso8601(bad)) << bad;
    }
}

TEST(Json, DefaultFormDatesCountFrom2001AndUuidsAreUpperCase) {
    EXPECT_EQ(json::date(Date::fromUnix(978307200 + 10.5)), Json(10.5));
    EXPECT_EQ(json::date(Json(10.5))->unixSeconds(), 978307210.5);
    EXPECT_FALSE(json::date(Json(true)));
    EXPECT_FALSE(json::date(Json("10")));
    const auto u = Uuid::parse("a1b2c3d4-0000-4000-8000-00000000abcd");
    ASSERT_TRUE(u);
    EXPECT_EQ(json::uuid(*u), "A1B2C3D4-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(u->lowercased(), "a1b2c3d4-0000-4000-8000-00000000abcd");
    EXPECT_FALSE(Uuid::parse("a1b2c3d4-0000-4000-8000-00000000abc"));
    EXPECT_FALSE(Uuid::parse("a1b2c3d4x0000-4000-8000-00000000abcd"));
}

TEST(Json, Base64RoundTripAndRejects) {
    for (const std::string& s :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff", 2)}) {
        EXPECT_EQ(json::base64Decode(json::base64Encode(s)), s);
    }
    EXPECT_FALSE(json::base64Decode("abc"));
    EXPECT_FALSE(json::base64Decode("a=bc"));
}

TEST(Json, TypedReadsKeepKindsApart) {
    const Json o = {{"i", 3}, {"f", 3.5}, {"b", true}, {"s", "x"}, {"whole", 4.0}};
    EXPECT_EQ(json::integer(o, "i"), 3);
    EXPECT_FALSE(json::integer(o, "f"));
    EXPECT_EQ(json::integer(o, "whole"), 4);
    EXPECT_FALSE(json::integer(o, "b"));
    EXPECT_EQ(json::number(o, "f"), 3.5);
    EXPECT_FALSE(json::number(o, "b"));
    EXPECT_FALSE(json::boolean(o, "i"));
    EXPECT_FALSE(json::string(o, "missing"));
}

}  // namespace
}  // namespace lumivex
