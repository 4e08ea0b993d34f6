// The Always on check and the verdict intake: guarded sets, rescues, exact rules, moderated
// platforms and the Focus observation.
#include <algorithm>
#include <functional>

#include "DoorFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

AmbientSample withProbs(AmbientSample s, std::map<std::string, double> probs) {
    s.probs = std::move(probs);
    return s;
}

TEST_F(DoorTest, FamilySumRescuesAVerdictAndTheFloorDecidesItsStrength) {
    intent->setAmbient("Movies & TV", true);
    for (const double f : {0.35, 0.45}) {
        SCOPED_TRACE(f);
        memory = LadderMemory{};
        dispatcher.policy = InterventionPolicy{};
        floor = f;
        ladder->ambientCheck(withProbs(sample("Other", "x.com", 0.5),
                                       {{"Social Media", 0.25}, {"Movies & TV", 0.12}}));
        ASSERT_TRUE(memory.attentionRuns.contains("Social Media"));
        EXPECT_FALSE(memory.attentionRuns.contains("Movies & TV"));
        EXPECT_EQ(latched(), f == 0.35);
    }
}

TEST_F(DoorTest, FamilySumTiesGoToTheFirstCategoryInVocabularyOrder) {
    intent->setAmbient("Shopping", true);
    intent->setAmbient("Movies & TV", true);
    // Vocabulary order: Social Media, Movies & TV, Shopping.
    ladder->ambientCheck(
        withProbs(sample("Other", "x.com", 0.5), {{"Shopping", 0.2}, {"Movies & TV", 0.2}}));
    EXPECT_TRUE(memory.attentionRuns.contains("Movies & TV"));
    EXPECT_FALSE(memory.attentionRuns.contains("Shopping"));
}

TEST_F(DoorTest, CoarseRescueReReadsEvenAConfidentGuardedVerdictInTheAlwaysOnCheck) {
    intent->setAmbient("Movies & TV", true);
    auto s = sample("Social Media", "x.com");
    s.coarse = CoarseOpinion{"Entertainment", 0.7};
    ladder->ambientCheck(s);
    EXPECT_TRUE(latched("Movies & TV"));
    EXPECT_FALSE(memory.attentionRuns.contains("Social Media"));
}

TEST_F(DoorTest, SearchTransitHostGetsNoRescue) {
    intent->setAmbient("Movies & TV", true);
    auto s = withProbs(sample("Other", "google.com", 0.5), {{"Social Media", 0.4}});
    s.coarse = CoarseOpinion{"Entertainment", 0.9};
    ladder->ambientCheck(s);
    EXPECT_TRUE(memory.attentionRuns.empty());
}

TEST_F(DoorTest, WeakGuardedVerdictHoldsTheRunOpenWithoutRaising) {
    ladder->ambientCheck(sample("Social Media", "x.com", 0.3));
    ASSERT_TRUE(memory.attentionRuns.contains("Social Media"));
    EXPECT_FALSE(memory.attentionRuns.at("Social Media").isOpen());
    EXPECT_FALSE(latched());
}

TEST_F(DoorTest, NothingIsGuardedWhileNeitherWatchingNorArmed) {
    armed = false;
    strong();
    EXPECT_TRUE(memory.attentionRuns.empty());
}

TEST_F(DoorTest, AlwaysOnSiteRuleIsAdmittedWhateverTheVerdict) {
    intent->addAmbientDomain("casino.example");
    const auto key = intent->ambientExactMatch("casino.example", std::nullopt);
    ASSERT_TRUE(key);
    ladder->ambientCheck(sample("Other", "casino.example", 0.1));
    EXPECT_TRUE(latched(*key));
    EXPECT_EQ(choice()->target.presentationLabel, "Blocked site");
}

// Whether a page's address alone settles it is one answer for the intake and the ladder: the
// intake does not wait for the text of a page so settled, and the ladder decides such a page
// whatever is read of it (an exact rule admits a reading of nothing guarded; the active mode's
// site rule and the built-in tables are the intake's own rule verdicts). Any other page is
// decided by what is read, so its text is waited for. The gating mode (here a mode other than
// the active one, as a Focus's rest mode is) counts only while a Focus is watched.
TEST_F(DoorTest, WhatTheAddressAloneSettlesIsWhatTheLadderDecidesWithoutTheText) {
    struct Case {
        const char* name;
        std::function<void(const std::string& gating)> rules;
        bool watched;
        std::string host;
        bool settled;
        bool intakeRule;  // settled by the intake's own rule verdict, not by the ladder
    };
    const auto none = [](const std::string&) {};
    const std::vector<Case> cases = {
        {"an ordinary page", none, false, "news.example", false, false},
        {"an ordinary page, watched", none, true, "news.example", false, false},
        {"an Always on site rule",
         [&](const std::string&) { intent->addAmbientDomain("a.example"); }, false, "a.example",
         true, false},
        {"the gating mode's site rule, watched",
         [&](const std::string& gating) { intent->addBlockedDomain("g.example", gating); }, true,
         "g.example", true, false},
        {"the gating mode's site rule, nothing watched",
         [&](const std::string& gating) { intent->addBlockedDomain("g.example", gating); }, false,
         "g.example", false, false},
        {"the gating mode blocks the browser, watched",
         [&](const std::string& gating) {
             intent->addBlockedApp("firefox-esr", "Firefox ESR", gating);
         },
         true, "news.example", true, false},
        {"the gating mode blocks the browser, nothing watched",
         [&](const std::string& gating) {
             intent->addBlockedApp("firefox-esr", "Firefox ESR", gating);
         },
         false, "news.example", false, false},
        {"the active mode's site rule",
         [&](const std::string&) { intent->addBlockedDomain("m.example"); }, false, "m.example",
         true, true},
        {"a built-in domain table", none, false, "pornhub.com", true, true},
        {"an Always on app rule for the browser",
         [&](const std::string&) { intent->addAmbientApp("firefox-esr", "Firefox ESR"); }, false,
         "news.example", true, false},
    };
    // The cases keep the rules the ones before them added: each adds its own, and Always on's
    // app rule, which would settle every page after it, comes last.
    const auto rest = intent->addMode("Rest", "moon");
    ASSERT_TRUE(rest);
    gatingMode = *rest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory = LadderMemory{};
        dispatcher.policy = InterventionPolicy{};
        c.rules(*rest);
        watching = c.watched;
        const bool settled = ladder->settledByAddress(c.host, std::string("firefox-esr"));
        EXPECT_EQ(settled, c.settled);
        // A reading of the page's title alone, nothing guarded in it.
        ladder->ambientCheck(sample("Other", c.host, 0.1));
        const bool admitted = std::any_of(memory.doorRequired.begin(), memory.doorRequired.end(),
                                          [](const auto& entry) { return entry.second; });
        EXPECT_EQ(admitted || c.intakeRule, settled);
        EXPECT_FALSE(admitted && c.intakeRule);
    }
}

TEST_F(DoorTest, FocusAppRuleWinsOverItsSiteRuleAndOnlyWhileWatching) {
    const auto mode = intent->activeMode().id;
    intent->addBlockedApp("firefox-esr", "Firefox ESR", mode);
    intent->addBlockedDomain("news.example", mode);
    gatingMode = mode;
    const auto match = ladder->modeExactMatch("news.example", std::string("firefox-esr"));
    ASSERT_TRUE(match);
    EXPECT_TRUE(match->first.starts_with("app:"));
    EXPECT_EQ(match->second.presentationLabel, "Blocked app");

    ladder->ambientCheck(sample("Other", "news.example", 0.1));  // paused: not guarded
    EXPECT_TRUE(memory.attentionRuns.empty());
    watching = true;
    ladder->ambientCheck(sample("Other", "news.example", 0.1));
    EXPECT_TRUE(latched(match->first));
}

TEST_F(DoorTest, AdultOnAModeratedPlatformNeverOpensAnAdultRun) {
    intent->setAmbient("Adult", true);
    ladder->ambientCheck(sample("Adult", "youtube.com"));
    EXPECT_FALSE(memory.attentionRuns.contains("Adult"));
}

TEST_F(DoorTest, RecordReportsTheFocusObservationOnlyWhileWatching) {
    const auto mode = intent->activeMode().id;
    intent->setPolicy(CategoryPolicy::interrupt, "Shopping", mode);
    gatingMode = mode;
    LadderVerdict v{.label = "Shopping",
                    .conf = 0.9,
                    .source = VerdictSource::url,
                    .confirmed = true,
                    .app = "Firefox ESR",
                    .domain = "shop.example",
                    .bundleIdentifier = std::string("firefox-esr"),
                    .generation = generation,
                    .receivedAt = now()};
    ladder->record(v);
    EXPECT_FALSE(published);
    EXPECT_FALSE(memory.attentionRuns.contains("Shopping"));  // paused: Focus not guarded

    watching = true;
    dispatcher.actions.clear();
    ladder->record(v);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->label, "Shopping");
    EXPECT_TRUE(latched("Shopping"));
    ASSERT_FALSE(dispatcher.actions.empty());
    const auto* observation =
        std::get_if<InterventionAction::Observation>(&dispatcher.actions.back().value);
    ASSERT_NE(observation, nullptr);
    EXPECT_EQ(observation->observation.presence, TargetPresence::present);
}

// While the outcome window is open on a site rule, a read's presence is asked of that rule,
// whatever rule the read itself carries; a read with no host says nothing about a site.
TEST_F(DoorTest, PresenceOfAnOpenSiteRuleWindowIsJudgedByThatRule) {
    const auto mode = intent->activeMode().id;
    intent->addBlockedDomain("casino.example", mode);
    gatingMode = mode;
    watching = true;
    const Uuid rule = intent->activeMode().rules.domainRules().at(0).ruleID;
    const InterventionTarget site(rule.lowercased(), "Blocked site", rule);
    InterventionAction::Leave leave;
    leave.target = site;
    leave.at = now();
    dispatcher.policy.handle(InterventionAction{leave});
    ASSERT_TRUE(dispatcher.policy.outcomeTracker.live());

    struct Case {
        std::string app, domain;
        std::optional<std::string> bundle;
        std::optional<Uuid> exactRule;
        std::optional<TargetPresence> presence;  // none: no observation at all
    };
    for (const auto& c : {
             Case{"Editor", "", std::string("com.example.editor"), std::nullopt, std::nullopt},
             Case{"Firefox ESR", "news.example", std::string("firefox-esr"), std::nullopt,
                  TargetPresence::absent},
             Case{"Firefox ESR", "www.casino.example", std::string("firefox-esr"), rule,
                  TargetPresence::present},
         }) {
        dispatcher.actions.clear();
        ladder->record(LadderVerdict{.label = "Other",
                                     .conf = 0.9,
                                     .source = VerdictSource::url,
                                     .confirmed = true,
                                     .app = c.app,
                                     .domain = c.domain,
                                     .bundleIdentifier = c.bundle,
                                     .exactRuleID = c.exactRule,
                                     .generation = generation,
                                     .receivedAt = now()});
        std::optional<TargetPresence> seen;
        for (const auto& action : dispatcher.actions) {
            if (const auto* o = std::get_if<InterventionAction::Observation>(&action.value)) {
                EXPECT_EQ(o->observation.target, site) << c.app << " " << c.domain;
                seen = o->observation.presence;
            }
        }
        EXPECT_EQ(seen, c.presence) << c.app << " " << c.domain;
    }
}

TEST_F(DoorTest, CoarseRescueStaysOutOfAConfidentFocusVerdict) {
    const auto mode = intent->activeMode().id;
    intent->setPolicy(CategoryPolicy::interrupt, "Movies & TV", mode);
    intent->setPolicy(CategoryPolicy::interrupt, "Social Media", mode);
    gatingMode = mode;
    watching = true;
    ladder->record(LadderVerdict{.label = "Social Media",
                                 .conf = 0.9,
                                 .source = VerdictSource::url,
                                 .confirmed = true,
                                 .coarse = CoarseOpinion{"Entertainment", 0.7},
                                 .app = "Firefox ESR",
                                 .domain = "x.com",
                                 .receivedAt = now()});
    ASSERT_TRUE(published);
    EXPECT_EQ(published->label, "Social Media");
    EXPECT_TRUE(latched("Movies & TV"));
}

}  // namespace
}  // namespace lumivex::testing
