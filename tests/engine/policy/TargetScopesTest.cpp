#include <gtest/gtest.h>

#include <string>

#include "lumivex/engine/policy/TargetScopes.h"

namespace lumivex {
namespace {

const Uuid kSiteRule = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kAppRule = *Uuid::parse("00000000-0000-4000-8000-0000000000AB");

// The rule model as the scopes see it: one site rule and one app rule.
std::optional<TargetRuleKind> lookup(const Uuid& id) {
    if (id == kSiteRule) return TargetRuleKind::domain;
    if (id == kAppRule) return TargetRuleKind::app;
    return std::nullopt;
}

TEST(TargetScopes, CategoryIdComesFromTheLabelExactly) {
    const std::pair<const char*, CoarseCategoryID> table[] = {
        {"Adult", CoarseCategoryID::adult},
        {"Gambling", CoarseCategoryID::gambling},
        {"Games & Gaming", CoarseCategoryID::gamesGaming},
        {"Social Media", CoarseCategoryID::socialMedia},
        {"Movies & TV", CoarseCategoryID::moviesTV},
        {"Shopping", CoarseCategoryID::shopping},
        {"Sports", CoarseCategoryID::sports},
        {"News & Media", CoarseCategoryID::newsMedia},
        {"Blocked site", CoarseCategoryID::blockedSite},
        {"Blocked app", CoarseCategoryID::blockedApp},
        {"adult", CoarseCategoryID::unknown},
        {"Adult ", CoarseCategoryID::unknown},
        {"Unknown category", CoarseCategoryID::unknown},
        {"", CoarseCategoryID::unknown},
    };
    for (const auto& [label, id] : table) {
        EXPECT_EQ(categoryIDFor(InterventionTarget("raw", label, std::nullopt)), id) << label;
    }
}

TEST(TargetScopes, ScopeIsTheRuleInLowerCaseOrTheCategory) {
    const InterventionTarget site(kSiteRule.lowercased(), "Blocked site", kSiteRule);
    EXPECT_EQ(scopeFor(site), EventScope(EventScope::Kind::rule,
                                         std::string("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    EXPECT_EQ(scopeFor(InterventionTarget("Movies & TV")),
              EventScope::category(CoarseCategoryID::moviesTV));
    EXPECT_EQ(scopeFor(InterventionTarget("Blocked app")),
              EventScope::category(CoarseCategoryID::blockedApp));
    EXPECT_EQ(scopeFor(InterventionTarget("whatever")),
              EventScope::category(CoarseCategoryID::unknown));
}

TEST(TargetScopes, TargetFromScope) {
    struct Case {
        const char* name;
        EventScope scope;
        std::optional<InterventionTarget> expected;
        std::string label;
    };
    const Case cases[] = {
        {"site rule, upper case id", EventScope(EventScope::Kind::rule, kSiteRule.string()),
         InterventionTarget(kSiteRule.lowercased()), "Blocked site"},
        {"app rule", EventScope::rule(kAppRule), InterventionTarget(kAppRule.lowercased()),
         "Blocked app"},
        {"deleted rule", EventScope::rule(*Uuid::parse("00000000-0000-4000-8000-000000000001")),
         std::nullopt, ""},
        {"rule id that is no uuid", EventScope(EventScope::Kind::rule, std::string("abc")),
         std::nullopt, ""},
        {"rule without id", EventScope(EventScope::Kind::rule), std::nullopt, ""},
        {"sports", EventScope::category(CoarseCategoryID::sports), InterventionTarget("Sports"),
         "Sports"},
        {"games", EventScope::category(CoarseCategoryID::gamesGaming),
         InterventionTarget("Games & Gaming"), "Games & Gaming"},
        {"unknown", EventScope::category(CoarseCategoryID::unknown),
         InterventionTarget("Unknown category"), "Unknown category"},
        {"blocked site", EventScope::category(CoarseCategoryID::blockedSite), std::nullopt, ""},
        {"blocked app", EventScope::category(CoarseCategoryID::blockedApp), std::nullopt, ""},
        {"category display name", EventScope(EventScope::Kind::category, std::string("Sports")),
         std::nullopt, ""},
        {"category without id", EventScope(EventScope::Kind::category), std::nullopt, ""},
        {"product", EventScope::product(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto got = targetFrom(c.scope, lookup);
        EXPECT_EQ(got, c.expected) << c.name;
        if (got && c.expected) {
            EXPECT_EQ(got->presentationLabel, c.label) << c.name;
            EXPECT_EQ(got->ruleID.has_value(), c.scope.kind == EventScope::Kind::rule) << c.name;
        }
    }
    // Without a rule model no rule scope resolves.
    EXPECT_FALSE(targetFrom(EventScope::rule(kSiteRule), nullptr));
}

TEST(TargetScopes, CategoryTargetsSurviveTheRoundTrip) {
    for (auto id : kAllCoarseCategoryIDs) {
        const auto name = categoryName(id);
        if (!name || id == CoarseCategoryID::blockedSite || id == CoarseCategoryID::blockedApp) {
            continue;
        }
        const InterventionTarget target{std::string(*name)};
        const auto back = targetFrom(scopeFor(target), lookup);
        ASSERT_TRUE(back) << *name;
        EXPECT_EQ(back->presentationLabel, *name);
        EXPECT_EQ(categoryIDFor(*back), id);
    }
    const InterventionTarget app(kAppRule.lowercased(), "Blocked app", kAppRule);
    const auto back = targetFrom(scopeFor(app), lookup);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ruleID, kAppRule);
    EXPECT_EQ(categoryIDFor(*back), CoarseCategoryID::blockedApp);
}

}  // namespace
}  // namespace lumivex
