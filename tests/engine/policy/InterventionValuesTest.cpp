#include <gtest/gtest.h>

#include <unordered_set>

#include "lumivex/engine/policy/IntentionalUseSession.h"
#include "lumivex/engine/policy/InterventionAction.h"
#include "lumivex/engine/policy/InterventionEffect.h"
#include "lumivex/engine/policy/InterventionPhase.h"

namespace lumivex {
namespace {

const Date t = Date::fromUnix(1'800'000'000);

TEST(InterventionTargetValue, EqualAndHashedByRawValueAlone) {
    const auto rule = Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const InterventionTarget plain("Adult");
    const InterventionTarget labelled("Adult", "Something else", rule);
    EXPECT_EQ(plain, labelled);
    EXPECT_EQ(std::hash<InterventionTarget>{}(plain), std::hash<InterventionTarget>{}(labelled));
    std::unordered_set<InterventionTarget> set{plain, labelled};
    EXPECT_EQ(set.size(), 1u);

    // Every value holding a target inherits it.
    EXPECT_EQ(InterventionEffect::hideTarget(plain), InterventionEffect::hideTarget(labelled));
    EXPECT_EQ((HoldStatus{plain, t}), (HoldStatus{labelled, t}));
    EXPECT_NE((HoldStatus{plain, t}), (HoldStatus{plain, t + 1}));
}

TEST(InterventionTargetValue, DecodedAndLiteralTargetsCarryTheirRawValueAsLabel) {
    const auto decoded = InterventionTarget::fromJson(Json("Adult"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->presentationLabel, "Adult");
    EXPECT_FALSE(decoded->ruleID);
    EXPECT_FALSE(InterventionTarget::fromJson(Json(3)));

    const InterventionTarget literal = "Blocked site";
    EXPECT_EQ(literal.rawValue, "Blocked site");
    EXPECT_EQ(literal.presentationLabel, "Blocked site");
    EXPECT_FALSE(literal.ruleID);
}

TEST(DadiReasonValue, RecentContactsCompareTheirMinutes) {
    EXPECT_NE(DadiReason::recentContact(3), DadiReason::recentContact(4));
    EXPECT_NE(DadiReason::recentContact(3), DadiReason::firstContact());
    EXPECT_EQ(DadiReason::recentContact(3), DadiReason::recentContact(3));
    EXPECT_EQ(DadiReason::firstContact(), DadiReason::firstContact());
    DadiReason odd = DadiReason::firstContact();
    odd.minutesAgo = 9;  // minutes mean nothing for a first contact
    EXPECT_EQ(odd, DadiReason::firstContact());
}

TEST(InterventionRunModeValue, RawValuesAndJson) {
    EXPECT_EQ(fromRaw<InterventionRunMode>("rehearsal"), InterventionRunMode::rehearsal);
    EXPECT_EQ(fromRaw<InterventionRunMode>("live"), InterventionRunMode::live);
    EXPECT_FALSE(fromRaw<InterventionRunMode>("Live"));
    EXPECT_FALSE(fromRaw<InterventionRunMode>(""));
    EXPECT_EQ(json::dump(toJson(InterventionRunMode::rehearsal)), "\"rehearsal\"");
    EXPECT_EQ(runModeFromJson(Json("live")), InterventionRunMode::live);
    EXPECT_FALSE(runModeFromJson(Json("practice")));
    EXPECT_FALSE(runModeFromJson(Json(1)));
}

TEST(IntentionalUseSessionValue, JsonNeedsAllThreeKeys) {
    const IntentionalUseSession grant{
        InterventionTarget("6f9619ff-8b86-d011-b42d-00c04fc964ff", "Blocked site", std::nullopt),
        Date::fromReference(100), Date::fromReference(700.5)};
    const Json coded = grant.toJson();
    EXPECT_EQ(
        json::dump(coded),
        R"({"expiresAt":700.5,"startedAt":100,"target":"6f9619ff-8b86-d011-b42d-00c04fc964ff"})");

    const auto decoded = IntentionalUseSession::fromJson(coded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, grant);
    EXPECT_EQ(decoded->target.presentationLabel, "6f9619ff-8b86-d011-b42d-00c04fc964ff");

    for (const char* key : {"target", "startedAt", "expiresAt"}) {
        Json missing = coded;
        missing.erase(key);
        EXPECT_FALSE(IntentionalUseSession::fromJson(missing)) << key;
    }
    EXPECT_FALSE(IntentionalUseSession::fromJson(Json::array()));
    Json wrong = coded;
    wrong["startedAt"] = true;
    EXPECT_FALSE(IntentionalUseSession::fromJson(wrong));
}

TEST(InterventionPhaseValue, CasesAndTheirPayloads) {
    const InterventionPhase fresh;
    EXPECT_TRUE(fresh.isWatching());
    EXPECT_EQ(fresh, InterventionPhase::watching());

    const InterventionContext ctx{"Adult",
                                  InterventionRunMode::live,
                                  InterventionRung::first,
                                  DadiReason::firstContact(),
                                  InterventionPresentationSurface::dadi,
                                  std::nullopt};
    const auto choosing = InterventionPhase::choosing(ctx);
    ASSERT_TRUE(choosing.choice());
    EXPECT_EQ(*choosing.choice(), ctx);
    EXPECT_FALSE(choosing.recovery());

    auto later = ctx;
    later.heldUntil = t;
    EXPECT_NE(choosing, InterventionPhase::choosing(later));
}

TEST(InterventionActionValue, CasesKeepDeclarationOrder) {
    // Persistence and the surfaces switch on the case index; it must follow the declared order.
    EXPECT_EQ(InterventionAction::observationGenerationChanged(1).value.index(), 0u);
    EXPECT_EQ(InterventionAction::observation({}, t).value.index(), 7u);
    EXPECT_EQ(InterventionAction::recoveryFinished().value.index(), 14u);
    EXPECT_EQ(std::variant_size_v<InterventionAction::Value>, 15u);
    EXPECT_EQ(InterventionEffect::presentChoice({}).value.index(), 0u);
    EXPECT_EQ(InterventionEffect::outcome({}).value.index(), 8u);
    EXPECT_EQ(InterventionEffect::historyStateCleared().value.index(), 12u);
    EXPECT_EQ(std::variant_size_v<InterventionEffect::Value>, 13u);

    EXPECT_EQ(InterventionAction::leave(std::nullopt, t),
              InterventionAction::leave(std::nullopt, t));
    EXPECT_NE(InterventionAction::leave("Adult", t), InterventionAction::leave(std::nullopt, t));
    EXPECT_NE(InterventionAction::wrongCall(t), InterventionAction::manualRecovery(t));
}

}  // namespace
}  // namespace lumivex
