#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumivex/observation/CapabilitySnapshot.h"
#include "lumivex/observation/CoarseTargetObservation.h"
#include "lumivex/observation/ObservationLifecycle.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {
namespace {

using Kind = CapabilityAvailability::Kind;

Json parsed(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

TEST(CapabilityID, RawValuesInOrderAndNothingElse) {
    const std::vector<std::string> raws = {"accessibilityObservation", "screenObservation",
                                           "nativeClassifier"};
    ASSERT_EQ(kAllCapabilityIDs.size(), raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(toRaw(kAllCapabilityIDs[i]), raws[i]);
        EXPECT_EQ(fromRaw<CapabilityID>(raws[i]), kAllCapabilityIDs[i]);
        EXPECT_EQ(json::dump(toJson(kAllCapabilityIDs[i])), "\"" + raws[i] + "\"");
        EXPECT_EQ(*capabilityIDFromJson(Json(raws[i])), kAllCapabilityIDs[i]);
    }
    for (const char* bad : {"", "ScreenObservation", "screenObservation ", "stale"}) {
        EXPECT_FALSE(fromRaw<CapabilityID>(bad)) << bad;
        EXPECT_FALSE(capabilityIDFromJson(Json(bad)).ok()) << bad;
    }
    EXPECT_FALSE(capabilityIDFromJson(Json(0)).ok());
    EXPECT_FALSE(capabilityIDFromJson(Json()).ok());
}

TEST(TargetPresence, RawValuesRoundTrip) {
    for (const auto p :
         {TargetPresence::present, TargetPresence::absent, TargetPresence::unknown}) {
        EXPECT_EQ(fromRaw<TargetPresence>(toRaw(p)), p);
        EXPECT_EQ(*targetPresenceFromJson(toJson(p)), p);
    }
    EXPECT_EQ(toRaw(TargetPresence::present), "present");
    EXPECT_EQ(toRaw(TargetPresence::absent), "absent");
    EXPECT_EQ(toRaw(TargetPresence::unknown), "unknown");
    EXPECT_FALSE(fromRaw<TargetPresence>("Present"));
    EXPECT_FALSE(targetPresenceFromJson(Json(true)).ok());
}

TEST(CapabilityAvailability, EqualityComparesKindAndFailureMessage) {
    EXPECT_EQ(CapabilityAvailability::ready(), CapabilityAvailability::ready());
    EXPECT_NE(CapabilityAvailability::ready(), CapabilityAvailability::stale());
    EXPECT_EQ(CapabilityAvailability::failed("x"), CapabilityAvailability::failed("x"));
    EXPECT_NE(CapabilityAvailability::failed("x"), CapabilityAvailability::failed("y"));
    EXPECT_NE(CapabilityAvailability::failed(""), CapabilityAvailability::denied());
    EXPECT_TRUE(CapabilityAvailability::ready().isReady());
    for (const auto& a : {CapabilityAvailability::needsConsent(), CapabilityAvailability::denied(),
                          CapabilityAvailability::unavailable(), CapabilityAvailability::stale(),
                          CapabilityAvailability::failed("x")}) {
        EXPECT_FALSE(a.isReady()) << caseName(a.kind());
    }
}

TEST(CapabilityAvailability, WritesOneKeyPerCaseWithPositionalMessage) {
    const std::vector<std::pair<CapabilityAvailability, std::string>> table = {
        {CapabilityAvailability::ready(), R"({"ready":{}})"},
        {CapabilityAvailability::needsConsent(), R"({"needsConsent":{}})"},
        {CapabilityAvailability::denied(), R"({"denied":{}})"},
        {CapabilityAvailability::unavailable(), R"({"unavailable":{}})"},
        {CapabilityAvailability::stale(), R"({"stale":{}})"},
        {CapabilityAvailability::failed("Open Safari, then retry"),
         R"({"failed":{"_0":"Open Safari, then retry"}})"},
    };
    for (const auto& [availability, text] : table) {
        EXPECT_EQ(json::dump(availability.toJson()), text);
        const auto back = CapabilityAvailability::fromJson(parsed(text));
        ASSERT_TRUE(back.ok()) << text;
        EXPECT_EQ(*back, availability);
    }
}

TEST(CapabilityAvailability, ReadingTakesExactlyOneKnownCase) {
    struct Case {
        const char* text;
        std::optional<CapabilityAvailability> expected;  // none: must fail
    };
    const std::vector<Case> table = {
        {R"({"ready":{},"denied":{}})", std::nullopt},
        {R"({"ready":{},"whatever":1})", CapabilityAvailability::ready()},
        {R"({"denied":{"extra":true}})", CapabilityAvailability::denied()},
        {R"({"failed":{"_0":"x","_1":2}})", CapabilityAvailability::failed("x")},
        {R"({"failed":{"_0":""}})", CapabilityAvailability::failed("")},
        {R"({"failed":{}})", std::nullopt},
        {R"({"failed":{"_0":5}})", std::nullopt},
        {R"({"ready":true})", std::nullopt},
        {R"({"ready":[]})", std::nullopt},
        {R"({"Ready":{}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"("ready")", std::nullopt},
        {R"([{"ready":{}}])", std::nullopt},
    };
    for (const auto& c : table) {
        const auto result = CapabilityAvailability::fromJson(parsed(c.text));
        if (c.expected) {
            ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().message;
            EXPECT_EQ(*result, *c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.ok()) << c.text;
        }
    }
}

TEST(CapabilitySnapshot, AddressReadyOnlyForSourcesThatGiveAnAddress) {
    using A = CapabilityAvailability;
    EXPECT_FALSE(CapabilitySnapshot{}.addressReady());
    EXPECT_FALSE((CapabilitySnapshot{{{CapabilityID::screenObservation, A::ready()},
                                      {CapabilityID::nativeClassifier, A::ready()}}})
                     .addressReady());
    EXPECT_TRUE((CapabilitySnapshot{{{CapabilityID::accessibilityObservation, A::ready()}}})
                    .addressReady());
    EXPECT_FALSE((CapabilitySnapshot{{{CapabilityID::screenObservation, A::ready()},
                                      {CapabilityID::accessibilityObservation, A::needsConsent()}}})
                     .addressReady());
}

TEST(CapabilitySnapshot, EqualityIsMapEquality) {
    using A = CapabilityAvailability;
    const CapabilitySnapshot a{{{CapabilityID::accessibilityObservation, A::failed("x")}}};
    EXPECT_EQ(a, (CapabilitySnapshot{{{CapabilityID::accessibilityObservation, A::failed("x")}}}));
    EXPECT_NE(a, (CapabilitySnapshot{{{CapabilityID::accessibilityObservation, A::failed("y")}}}));
    EXPECT_NE(a, CapabilitySnapshot{});
    EXPECT_NE(a, (CapabilitySnapshot{{{CapabilityID::accessibilityObservation, A::failed("x")},
                                      {CapabilityID::nativeClassifier, A::ready()}}}));
}

TEST(CapabilitySnapshot, JsonIsAnArrayOfAlternatingKeysAndValues) {
    using A = CapabilityAvailability;
    const CapabilitySnapshot snapshot{{{CapabilityID::accessibilityObservation, A::ready()},
                                       {CapabilityID::nativeClassifier, A::failed("no model")}}};
    const Json written = snapshot.toJson();
    ASSERT_TRUE(written.contains("states"));
    ASSERT_EQ(written["states"].size(), 4u);
    // The order of pairs is not part of the form; each key is followed by its own value.
    for (std::size_t i = 0; i < 4; i += 2) {
        const auto id = capabilityIDFromJson(written["states"][i]);
        ASSERT_TRUE(id.ok());
        EXPECT_EQ(*A::fromJson(written["states"][i + 1]), snapshot.states.at(*id));
    }
    EXPECT_EQ(*CapabilitySnapshot::fromJson(written), snapshot);
    EXPECT_EQ(json::dump(CapabilitySnapshot{}.toJson()), R"({"states":[]})");

    const auto read = CapabilitySnapshot::fromJson(parsed(
        R"({"states":["screenObservation",{"denied":{}},"nativeClassifier",{"failed":{"_0":"z"}}],"other":1})"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, (CapabilitySnapshot{{{CapabilityID::screenObservation, A::denied()},
                                          {CapabilityID::nativeClassifier, A::failed("z")}}}));
}

TEST(CapabilitySnapshot, ReadingRejectsMalformedStates) {
    for (const char* bad : {
             R"({})",
             R"({"states":{}})",
             R"({"states":["screenObservation"]})",
             R"({"states":["screenObservation",{"ready":{}},"nativeClassifier"]})",
             R"({"states":["safariObservation",{"ready":{}}]})",
             R"({"states":["operaObservation",{"ready":{}}]})",
             R"({"states":[1,{"ready":{}}]})",
             R"({"states":["screenObservation",{"ready":{},"denied":{}}]})",
             R"({"states":["screenObservation","ready"]})",
             R"([])",
         }) {
        EXPECT_FALSE(CapabilitySnapshot::fromJson(parsed(bad)).ok()) << bad;
    }
}

TEST(CoarseTargetObservation, EqualityIgnoresTargetLabelAndRule) {
    const Date at = Date::fromUnix(1'800'000'000);
    const CoarseTargetObservation a{7, InterventionTarget("site:abc", "Blocked site", std::nullopt),
                                    TargetPresence::present, at};
    CoarseTargetObservation b = a;
    b.target = InterventionTarget("site:abc", "Another label", Uuid::random());
    EXPECT_EQ(a, b);

    CoarseTargetObservation other = a;
    other.generation = 8;
    EXPECT_NE(a, other);
    other = a;
    other.target = InterventionTarget("site:abd", "Blocked site", std::nullopt);
    EXPECT_NE(a, other);
    other = a;
    other.presence = TargetPresence::absent;
    EXPECT_NE(a, other);
    other = a;
    other.capturedAt = at + 0.5;
    EXPECT_NE(a, other);
}

TEST(ObservationLifecycle, EqualityComparesKindAndPayload) {
    using A = CapabilityAvailability;
    const CapabilitySnapshot s1{{{CapabilityID::accessibilityObservation, A::ready()}}};
    const CapabilitySnapshot s2{{{CapabilityID::accessibilityObservation, A::denied()}}};
    const Date at = Date::fromUnix(1'800'000'000);

    EXPECT_EQ(ObservationLifecycle(), ObservationLifecycle::unprepared());
    EXPECT_EQ(ObservationLifecycle().kind(), ObservationLifecycle::Kind::unprepared);
    EXPECT_EQ(ObservationLifecycle::stopped(), ObservationLifecycle::stopped());
    EXPECT_NE(ObservationLifecycle::stopped(), ObservationLifecycle::unprepared());
    EXPECT_EQ(ObservationLifecycle::prepared(s1), ObservationLifecycle::prepared(s1));
    EXPECT_NE(ObservationLifecycle::prepared(s1), ObservationLifecycle::prepared(s2));
    EXPECT_NE(ObservationLifecycle::prepared(s1), ObservationLifecycle::observing(s1));
    EXPECT_NE(ObservationLifecycle::prepared({}), ObservationLifecycle::stopped());

    EXPECT_EQ(ObservationLifecycle::paused(s1, std::nullopt),
              ObservationLifecycle::paused(s1, std::nullopt));
    EXPECT_NE(ObservationLifecycle::paused(s1, std::nullopt), ObservationLifecycle::paused(s1, at));
    EXPECT_EQ(ObservationLifecycle::paused(s1, at), ObservationLifecycle::paused(s1, at));
    EXPECT_NE(ObservationLifecycle::paused(s1, at), ObservationLifecycle::paused(s1, at + 1));
    EXPECT_NE(ObservationLifecycle::paused(s1, at), ObservationLifecycle::paused(s2, at));
}

TEST(ObservationLifecycle, SnapshotAndEndOnlyWhereTheKindCarriesThem) {
    const CapabilitySnapshot s{
        {{CapabilityID::screenObservation, CapabilityAvailability::ready()}}};
    const Date at = Date::fromUnix(1'800'000'000);
    ASSERT_NE(ObservationLifecycle::observing(s).snapshot(), nullptr);
    EXPECT_EQ(*ObservationLifecycle::observing(s).snapshot(), s);
    EXPECT_EQ(*ObservationLifecycle::paused(s, at).snapshot(), s);
    EXPECT_EQ(ObservationLifecycle::paused(s, at).until(), at);
    EXPECT_FALSE(ObservationLifecycle::prepared(s).until());
    EXPECT_EQ(ObservationLifecycle::stopped().snapshot(), nullptr);
    EXPECT_EQ(ObservationLifecycle::unprepared().snapshot(), nullptr);
}

}  // namespace
}  // namespace lumivex
