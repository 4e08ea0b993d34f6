#include <gtest/gtest.h>

#include "IntentFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex {
namespace {

using Judge = testing::IntentTest;
using Verdict = Intent::Verdict;

TEST_F(Judge, EffectivePolicy) {
    Intent& intent = launch();
    EXPECT_EQ(intent.policy("Adult", "work"), CategoryPolicy::interrupt);  // Always on
    EXPECT_EQ(intent.policy("Sports", "deep-focus"), CategoryPolicy::interrupt);
    EXPECT_EQ(intent.policy("Sports", "surf"), CategoryPolicy::off);
    EXPECT_EQ(intent.policy("Sports", "nope"), CategoryPolicy::off);
    EXPECT_EQ(intent.policy("Adult", "nope"), CategoryPolicy::interrupt);
}

TEST_F(Judge, AppRuleOverSiteRuleOverCategory) {
    Intent& intent = launch();
    intent.selectMode("surf", clock.now());
    intent.addBlockedApp("firefox-esr", "Firefox ESR");
    intent.addBlockedDomain("example.com");
    intent.addBlockedDomain("learning-only.org", "learning");
    intent.addAmbientApp("com.maker.Game", "Game");
    intent.addAmbientDomain("always.com");
    struct Case {
        std::string category;
        std::string domain;
        std::optional<std::string> bundle;
        Verdict expected;
    };
    const std::vector<Case> cases{
        {"Adult", "", std::nullopt, Verdict::interrupt("Adult")},
        {"Sports", "", std::nullopt, Verdict::allow()},
        {"Gambling", "", std::nullopt, Verdict::interrupt("Gambling")},  // Surf interrupts it
        {"Sports", "example.com", std::string("firefox-esr"), Verdict::interrupt("Blocked app")},
        {"Sports", "example.com", std::string("Firefox-esr"), Verdict::interrupt("Blocked site")},
        {"Adult", "https://m.example.com/x", std::nullopt, Verdict::interrupt("Blocked site")},
        {"Sports", "notexample.com", std::nullopt, Verdict::allow()},
        {"Sports", "learning-only.org", std::nullopt, Verdict::allow()},  // another mode's rule
        {"Sports", "always.com", std::nullopt,
         Verdict::allow()},  // Always on rules are not judged here
        {"Blocked app", "", std::string("com.maker.Game"), Verdict::allow()},
        {"Blocked app", "", std::string("firefox-esr"), Verdict::interrupt("Blocked app")},
        {"Shopping", "not a host", std::string(""), Verdict::allow()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intent.judge(c.category, c.domain, c.bundle), c.expected)
            << c.category << " / " << c.domain << " / " << c.bundle.value_or("<none>");
    }

    // The tick's question finds only app rules, even with every category on in Always on.
    for (const auto category : Intent::categoryVocabulary()) intent.setAmbient(category, true);
    EXPECT_EQ(intent.judge("Blocked app", "", std::string("org.other.App")), Verdict::allow());
    EXPECT_EQ(intent.judge("Sports", "", std::nullopt), Verdict::interrupt("Sports"));
}

TEST_F(Judge, AlwaysOnExactMatchPrefersSites) {
    Intent& intent = launch();
    intent.addAmbientDomain("example.com");
    intent.addAmbientDomain("news.example.com");
    intent.addAmbientApp("firefox-esr", "Firefox ESR");
    const auto& rules = intent.ambientRules();
    const std::string site = "site:" + rules.domainRules()[1].ruleID.lowercased();
    const std::string app = "app:" + rules.apps()[0].ruleID.lowercased();
    EXPECT_EQ(intent.ambientExactMatch("", std::string("firefox-esr")), app);
    EXPECT_EQ(intent.ambientExactMatch("a.news.example.com", std::string("firefox-esr")), site);
    EXPECT_EQ(intent.ambientExactMatch("other.org", std::string("firefox-esr")), app);
    EXPECT_EQ(intent.ambientExactMatch("other.org", std::nullopt), std::nullopt);
    EXPECT_EQ(intent.ambientExactMatch("", std::string("Firefox-esr")), std::nullopt);
    EXPECT_EQ(app.size(), 4u + 36u);
    EXPECT_EQ(app, "app:00000000-0000-4000-8000-000000000003");
}

TEST_F(Judge, RuleKindAndNameAnswerFromAlwaysOnThenTheEarliestMode) {
    // Legacy rules are copied into every mode with the same ids, and Always on may hold one too.
    defaults.set("customDomains", Json::array({"example.com"}));
    Intent& intent = launch();
    const Uuid shared = intent.modes()[0].rules.domainRules()[0].ruleID;
    for (const auto& mode : intent.modes()) ASSERT_EQ(mode.rules.domainRules()[0].ruleID, shared);
    EXPECT_EQ(intent.targetRuleKind(shared), TargetRuleKind::domain);
    EXPECT_EQ(intent.targetRuleName(shared), "example.com");

    // An Always on app rule with the same id answers first.
    const std::string text = R"({"apps":[{"ruleID":")" + shared.string() +
                             R"(","bundleIdentifier":"com.a.b","displayLabel":"Shared"}]})";
    defaults.setData(Intent::Keys::ambientRules, text);
    Intent& again = launch();
    EXPECT_EQ(again.targetRuleKind(shared), TargetRuleKind::app);
    EXPECT_EQ(again.targetRuleName(shared), "Shared");

    // Only in a later mode: found there.
    const auto id = again.addMode("Later", "star");
    again.addBlockedApp("org.later.App", "Later app", *id);
    const Uuid later = again.mode(*id)->rules.apps()[0].ruleID;
    EXPECT_EQ(again.targetRuleKind(later), TargetRuleKind::app);
    EXPECT_EQ(again.targetRuleName(later), "Later app");

    const Uuid none = *Uuid::parse("FFFFFFFF-0000-4000-8000-000000000000");
    EXPECT_EQ(again.targetRuleKind(none), std::nullopt);
    EXPECT_EQ(again.targetRuleName(none), std::nullopt);
}

}  // namespace
}  // namespace lumivex
