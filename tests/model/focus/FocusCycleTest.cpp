#include <gtest/gtest.h>

#include <limits>

#include "lumivex/model/AppState.h"
#include "lumivex/model/FocusCycleState.h"

namespace lumivex {
namespace {

FocusCycleState atEdge(FocusStructure structure, std::int64_t round, FocusBoundaryEdge edge) {
    return FocusCycleState{structure, round, FocusIntervalKind::boundary(edge),
                           Date::fromReference(100)};
}

TEST(FocusBoundaryOffers, AfterWorkOffersRestThenTheNextBlock) {
    const CatalogLocalizer en;
    const auto offers =
        atEdge({25, 5, 4, false}, 2, FocusBoundaryEdge::afterWork).boundaryOffers(en);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], (FocusBoundaryOffer{FocusBoundaryOffer::Kind::rest, "Rest ", 5}));
    EXPECT_EQ(offers[1],
              (FocusBoundaryOffer{FocusBoundaryOffer::Kind::nextBlock, "Block 3, ", 25}));
    EXPECT_EQ(offers[0].id(), "rest");
    EXPECT_EQ(offers[0].title(std::nullopt, en), "Rest 5 min");
    EXPECT_EQ(offers[0].title(12, en), "Rest 12 min");
    EXPECT_EQ(offers[1].title(std::nullopt, en), "Block 3, 25 min");
}

TEST(FocusBoundaryOffers, AfterRestOffersTheNextBlockThenMoreRest) {
    const CatalogLocalizer en;
    const auto offers =
        atEdge({25, 5, 4, false}, 2, FocusBoundaryEdge::afterRest).boundaryOffers(en);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0],
              (FocusBoundaryOffer{FocusBoundaryOffer::Kind::nextBlock, "Block 3, ", 25}));
    EXPECT_EQ(offers[1],
              (FocusBoundaryOffer{FocusBoundaryOffer::Kind::moreRest, "More rest", std::nullopt}));
    EXPECT_EQ(offers[1].title(std::nullopt, en), "More rest");
    EXPECT_EQ(offers[1].title(9, en), "More rest");
}

TEST(FocusBoundaryOffers, MinutesAreClampedAndBlocksOrRestsOfferNothing) {
    const CatalogLocalizer en;
    struct Case {
        FocusStructure structure;
        std::int64_t rest;
        std::int64_t work;
    };
    for (const auto& c : std::vector<Case>{{{25, 0, 4, false}, 1, 25},
                                           {{25, 45, 4, false}, 30, 25},
                                           {{180, 5, 4, false}, 5, 120},
                                           {{0, 5, 4, false}, 5, 1},
                                           {{-3, -3, 4, false}, 1, 1}}) {
        const auto offers = atEdge(c.structure, 1, FocusBoundaryEdge::afterWork).boundaryOffers(en);
        ASSERT_EQ(offers.size(), 2u);
        EXPECT_EQ(offers[0].planMinutes, c.rest) << c.structure.rawValue();
        EXPECT_EQ(offers[1].planMinutes, c.work) << c.structure.rawValue();
    }
    const auto last = atEdge({25, 5, 4, false}, std::numeric_limits<std::int64_t>::max(),
                             FocusBoundaryEdge::afterRest)
                          .boundaryOffers(en);
    EXPECT_EQ(last[0].lead, "Block 9223372036854775807, ");

    const FocusCycleState working{
        {25, 5, 4, false}, 1, FocusIntervalKind::work(Date::fromReference(10)), {}};
    const FocusCycleState resting{
        {25, 5, 4, false}, 1, FocusIntervalKind::rest(Date::fromReference(10)), {}};
    EXPECT_TRUE(working.boundaryOffers(en).empty());
    EXPECT_TRUE(resting.boundaryOffers(en).empty());
}

TEST(FocusBoundaryOffers, LeadsComeFromTheLocalizer) {
    CatalogLocalizer de("de_DE");
    de.add("Rest ", "Pause ");
    de.add("Block %lld, ", "Block %lld, ");
    de.add("%lld min", "%lld Min.");
    const auto offers =
        atEdge({25, 5, 4, false}, 1, FocusBoundaryEdge::afterWork).boundaryOffers(de);
    EXPECT_EQ(offers[0].title(std::nullopt, de), "Pause 5 Min.");
}

TEST(FocusIntervalKind, JsonShapes) {
    const Date end = Date::fromReference(789.5);
    EXPECT_EQ(FocusIntervalKind::work(end).toJson(), Json::parse(R"({"work":{"endsAt":789.5}})"));
    EXPECT_EQ(FocusIntervalKind::rest(end).toJson(), Json::parse(R"({"rest":{"endsAt":789.5}})"));
    const auto edge = FocusIntervalKind::boundary(FocusBoundaryEdge::afterRest);
    EXPECT_EQ(json::dump(edge.toJson()), R"({"boundary":{"_0":"afterRest"}})");
    for (const auto& kind : {FocusIntervalKind::work(end), FocusIntervalKind::rest(end), edge,
                             FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork)}) {
        EXPECT_EQ(FocusIntervalKind::fromJson(kind.toJson()), kind);
    }
    EXPECT_NE(FocusIntervalKind::work(end), FocusIntervalKind::rest(end));
    // Keys that name no case are ignored beside one that does.
    EXPECT_EQ(FocusIntervalKind::fromJson(Json::parse(R"({"work":{"endsAt":1},"note":2})")),
              FocusIntervalKind::work(Date::fromReference(1)));
}

TEST(FocusIntervalKind, MalformedObjectsFail) {
    for (const char* text : {
             R"({})",
             R"({"note":{"endsAt":1}})",
             R"({"work":{"endsAt":1},"rest":{"endsAt":2}})",
             R"({"work":{}})",
             R"({"rest":{"endsAt":"soon"}})",
             R"({"boundary":{}})",
             R"({"boundary":{"_0":"afterLunch"}})",
             R"({"boundary":"afterWork"})",
             R"("work")",
         }) {
        EXPECT_EQ(FocusIntervalKind::fromJson(Json::parse(text)), std::nullopt) << text;
    }
}

TEST(FocusCycleState, JsonRoundTripAndRequiredKeys) {
    const FocusCycleState state{{25, 5, 4, false},
                                3,
                                FocusIntervalKind::boundary(FocusBoundaryEdge::afterWork),
                                Date::fromReference(1234)};
    const Json encoded = state.toJson();
    EXPECT_EQ(encoded.at("structure"), "25/5/4/0");
    EXPECT_EQ(encoded.at("round"), 3);
    EXPECT_EQ(encoded.at("intervalStartedAt"), 1234);
    EXPECT_EQ(FocusCycleState::fromJson(*json::parse(json::dump(encoded))), state);
    for (const char* key : {"structure", "round", "kind", "intervalStartedAt"}) {
        Json broken = encoded;
        broken.erase(key);
        EXPECT_EQ(FocusCycleState::fromJson(broken), std::nullopt) << key;
    }
    Json badStructure = encoded;
    badStructure["structure"] = "25/5";
    EXPECT_EQ(FocusCycleState::fromJson(badStructure), std::nullopt);
}

TEST(AppState, RawValues) {
    for (const AppState s : {AppState::idle, AppState::watching, AppState::paused}) {
        EXPECT_EQ(fromRaw<AppState>(toRaw(s)), s);
    }
    EXPECT_EQ(toRaw(AppState::watching), "watching");
    EXPECT_EQ(fromRaw<AppState>("Watching"), std::nullopt);
    EXPECT_EQ(fromRaw<FocusBoundaryEdge>("afterWork"), FocusBoundaryEdge::afterWork);
    EXPECT_EQ(fromRaw<FocusBoundaryOffer::Kind>("moreRest"), FocusBoundaryOffer::Kind::moreRest);
    EXPECT_EQ(fromRaw<FocusBoundaryOffer::Kind>("more"), std::nullopt);
}

}  // namespace
}  // namespace lumivex
