#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lumivex/model/FocusStructure.h"
#include "lumivex/model/GuardArming.h"

namespace lumivex {
namespace {

TEST(FocusStructure, RawFormTable) {
    struct Case {
        std::string raw;
        std::optional<FocusStructure> expected;
    };
    const std::vector<Case> cases{
        {"25/5/4/0", FocusStructure{25, 5, 4, false}},
        {"/25/5/4/0/", FocusStructure{25, 5, 4, false}},
        {"25//5/4/0", FocusStructure{25, 5, 4, false}},
        {"//25/5//4/0//", FocusStructure{25, 5, 4, false}},
        {"25/5/4/1", FocusStructure{25, 5, 4, true}},
        {"25/5/4/2", FocusStructure{25, 5, 4, false}},
        {"25/5/4/-1", FocusStructure{25, 5, 4, false}},
        {"25/5/4/+1", FocusStructure{25, 5, 4, true}},
        {"0/0/0/0", FocusStructure{0, 0, 0, false}},
        {"-5/-5/-5/1", FocusStructure{-5, -5, -5, true}},
        {"+90/010/4/1", FocusStructure{90, 10, 4, true}},
        {"9223372036854775807/-9223372036854775808/1/0",
         FocusStructure{std::numeric_limits<std::int64_t>::max(),
                        std::numeric_limits<std::int64_t>::min(), 1, false}},
        {"9223372036854775808/5/4/0", std::nullopt},  // does not fit
        {"25/5/4", std::nullopt},
        {"25/5/4/0/1", std::nullopt},
        {"25 /5/4/0", std::nullopt},
        {"25/5/4/x", std::nullopt},
        {"25/5/4/1.0", std::nullopt},
        {"+-5/5/4/0", std::nullopt},
        {"-/5/4/0", std::nullopt},
        {"+/5/4/0", std::nullopt},
        {"", std::nullopt},
        {"////", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FocusStructure::fromRaw(c.raw), c.expected) << c.raw;
}

TEST(FocusStructure, JsonObjectFallback) {
    EXPECT_EQ(FocusStructure::fromRaw(
                  R"({"workMinutes":50,"restMinutes":10,"rounds":3,"oneStretch":false,"x":1})"),
              (FocusStructure{50, 10, 3, false}));
    for (const char* raw : {
             R"({"workMinutes":50,"restMinutes":10,"rounds":3})",
             R"({"workMinutes":50,"restMinutes":10,"rounds":"3","oneStretch":false})",
             R"({"workMinutes":50,"restMinutes":10,"rounds":2.5,"oneStretch":false})",
             R"({"workMinutes":50,"restMinutes":10,"rounds":3,"oneStretch":0})",
             R"([50,10,3,false])",
             R"({"workMinutes":50,)",
         }) {
        EXPECT_EQ(FocusStructure::fromRaw(raw), std::nullopt) << raw;
    }
}

TEST(FocusStructure, RawFormRoundTripsAndIsTheJsonForm) {
    for (const FocusStructure s :
         {FocusStructure{25, 5, 4, false}, FocusStructure{90, 10, 4, true},
          FocusStructure{-5, 0, -1, true},
          FocusStructure{std::numeric_limits<std::int64_t>::min(), 0, 0, false}}) {
        EXPECT_EQ(FocusStructure::fromRaw(s.rawValue()), s) << s.rawValue();
        EXPECT_EQ(FocusStructure::fromJson(s.toJson()), s);
    }
    EXPECT_EQ(FocusStructure{}.rawValue(), "25/5/4/0");
    EXPECT_EQ((FocusStructure{90, 10, 4, true}).toJson(), Json("90/10/4/1"));
    EXPECT_EQ(FocusStructure::fromJson(Json(25)), std::nullopt);
    EXPECT_EQ(FocusStructure::fromJson(Json("25/5")), std::nullopt);
}

TEST(FocusStructure, TotalDurationClampsAndDeadlineAddsIt) {
    struct Case {
        FocusStructure structure;
        double seconds;
    };
    for (const auto& c : std::vector<Case>{
             {{25, 5, 4, false}, 6900},
             {{50, 10, 1, false}, 3000},
             {{90, 10, 4, true}, 5400},
             {{25, -5, 3, false}, 4500},
             {{0, 0, 0, false}, 60},
             {{-5, -5, -5, true}, 60},
             {{25, 5, 0, false}, 1500},
         }) {
        EXPECT_EQ(c.structure.totalDuration(), c.seconds) << c.structure.rawValue();
    }
    const Date now = Date::fromReference(1000);
    EXPECT_EQ(GuardArming::deadline(FocusStructure{25, 5, 4, false}, now),
              Date::fromReference(7900));
    // Far outside the model's range, but still no overflow.
    const FocusStructure huge{std::numeric_limits<std::int64_t>::max(),
                              std::numeric_limits<std::int64_t>::max(),
                              std::numeric_limits<std::int64_t>::max(), false};
    EXPECT_GT(huge.totalDuration(), 0);
}

}  // namespace
}  // namespace lumivex
