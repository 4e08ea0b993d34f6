#include "IntakeFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

class AccessibilityIntakeTest : public IntakeTest {
  protected:
    Readout readout(std::string text, bool web, std::string host = {}, std::string title = {}) {
        Readout r;
        r.text = std::move(text);
        r.webContent = web;
        r.host = std::move(host);
        r.title = std::move(title);
        return r;
    }
};

// ---- The result gate ----

TEST_F(AccessibilityIntakeTest, ResultOfAnOlderGenerationIsDroppedSilently) {
    observation.generation.current = 8;
    observation.sourcePid = kEditorPid;
    EXPECT_FALSE(intake().acceptsObservationResult(7));
    EXPECT_TRUE(frontChanges.empty());
    EXPECT_TRUE(intake().acceptsObservationResult(8));
}

TEST_F(AccessibilityIntakeTest, ResultAfterTheFrontmostProcessChangedIsDroppedAndReported) {
    observation.generation.current = 8;
    observation.sourcePid = kEditorPid;
    front(kNotesPid);
    EXPECT_FALSE(intake().acceptsObservationResult(8));
    ASSERT_EQ(frontChanges.size(), 1u);
    EXPECT_EQ(frontChanges[0].first, kNotesPid);

    // A read that named no process counts whoever is in front.
    observation.sourcePid.reset();
    EXPECT_TRUE(intake().acceptsObservationResult(generation()));
}

TEST_F(AccessibilityIntakeTest, ReadStampRaisesTheGenerationAndTellsThePolicy) {
    const auto g = intake().stampRead(kEditorPid);
    EXPECT_EQ(g, 1u);
    EXPECT_EQ(observation.sourcePid, kEditorPid);
    ASSERT_EQ(actionsOf<InterventionAction::ObservationGenerationChanged>().size(), 1u);
    EXPECT_EQ(policy.activeObservationGeneration, 1u);
}

TEST_F(AccessibilityIntakeTest, ConfidenceFloorFollowsTheClassifierTier) {
    published.confidenceFloor.set(0.6);
    intake().syncConfidenceFloor();
    EXPECT_EQ(published.confidenceFloor.get(), 0.45);
    classifier.gemmaInUse = true;
    intake().syncConfidenceFloor();
    EXPECT_EQ(published.confidenceFloor.get(), 0.35);
}

// ---- The tick's completion: thin readouts ----

TEST_F(AccessibilityIntakeTest, ThinThresholdsForWebAndOtherContent) {
    struct Case {
        std::size_t length;
        bool web;
        bool classified;
    };
    for (const Case c : {Case{119, true, false}, Case{120, true, true}, Case{319, false, false},
                         Case{320, false, true}}) {
        SCOPED_TRACE(std::to_string(c.length) + (c.web ? " web" : " other"));
        classifier.requests.clear();
        captureTimes.clear();
        rebuild();  // a new intake: no capture is paced yet
        front(kEditorPid);
        readouts[kEditorPid] = readout(textOf(c.length, 'x'), c.web);
        tick();
        settle();
        EXPECT_EQ(classifier.requests.size(), c.classified ? 1u : 0u);
        // The thin readout went the way without Accessibility: no declared category, a capture.
        EXPECT_EQ(captureTimes.size(), c.classified ? 0u : 1u);
    }
}

TEST_F(AccessibilityIntakeTest, CharactersAreCountedAsPersonsSeeThem) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += "\xC3\xA9";  // 120 characters, 240 bytes
    readouts[kEditorPid] = readout(text.substr(0, 119 * 2), true);
    tick();
    settle();
    EXPECT_TRUE(classifier.requests.empty());
    readouts[kEditorPid] = readout(text, true);
    loop.advance(2);
    tick();
    settle();
    EXPECT_EQ(classifier.requests.size(), 1u);
}

TEST_F(AccessibilityIntakeTest, AbsentReadoutOfADeclaredGameRecordsTheCategory) {
    front(kGamePid);
    tick();
    settle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Games & Gaming");
    EXPECT_EQ(verdicts[0].source, VerdictSource::app);
    EXPECT_EQ(verdicts[0].conf, 1.0);
    EXPECT_EQ(verdicts[0].domain, "");
    EXPECT_FALSE(verdicts[0].capturedAt);
}

TEST_F(AccessibilityIntakeTest, ADeclaredGameIsItsCategoryWhateverItsWindowSays) {
    // A rich accessibility tree (menus, a settings page, well past the thin threshold) would
    // classify as something else.
    std::string settings;
    while (settings.size() < 2 * ObservationIntake::kThinText) {
        settings += "Settings Audio Volume Video Resolution Controls Key bindings Account ";
    }
    readouts[kGamePid] = readout(settings, false, "", "Game settings");
    front(kGamePid);
    tick();
    settle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Games & Gaming");
    EXPECT_EQ(verdicts[0].source, VerdictSource::app);
    EXPECT_TRUE(classifier.requests.empty());
    EXPECT_TRUE(axReads.empty());
}

// ---- Consuming a readout ----

TEST_F(AccessibilityIntakeTest, ExactSiteRuleDecidesBeforeTheClassifier) {
    ASSERT_EQ(intent->addBlockedDomain("example.org"), TargetRuleMutation::added);
    const auto ruleID = intent->activeMode().rules.matchingDomainRuleID("example.org");
    const auto g = intake().stampRead(kEditorPid);
    intake().consumeAccessibility(
        readout(textOf(500), true, "https://news.example.org/a", "Breaking"), "Editor",
        "com.example.editor", g, false, loop.now(), {});
    settle();
    EXPECT_TRUE(classifier.requests.empty());
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Blocked site");
    EXPECT_EQ(verdicts[0].source, VerdictSource::rule);
    EXPECT_EQ(verdicts[0].exactRuleID, ruleID);
    EXPECT_EQ(verdicts[0].domain, "news.example.org");
    EXPECT_EQ(verdicts[0].generation, g);
}

TEST_F(AccessibilityIntakeTest, BuiltInAdultDomainIsARuleVerdict) {
    const auto g = intake().stampRead(kEditorPid);
    intake().consumeAccessibility(readout(textOf(500), true, "https://www.pornhub.com/x"), "Editor",
                                  std::nullopt, g, false, loop.now(), {});
    settle();
    EXPECT_TRUE(classifier.requests.empty());
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Adult");
    EXPECT_FALSE(verdicts[0].exactRuleID);
}

TEST_F(AccessibilityIntakeTest, ClassifiedTextIsTitleSpaceTextOrTextAlone) {
    const auto g = intake().stampRead(kEditorPid);
    intake().consumeAccessibility(readout("body text", false, "", "Title"), "Editor", std::nullopt,
                                  g, false, loop.now(), {});
    intake().consumeAccessibility(readout("only body", false), "Editor", std::nullopt, g, false,
                                  loop.now(), {});
    // A window that is no browser's keeps its title as it stands.
    intake().consumeAccessibility(readout("body", false, "", "Review - Chromium"), "Editor",
                                  std::nullopt, g, false, loop.now(), {});
    ASSERT_EQ(classifier.requests.size(), 3u);
    EXPECT_EQ(classifier.requests[0].first, "Title body text");
    EXPECT_EQ(classifier.requests[1].first, "only body");
    EXPECT_EQ(classifier.requests[2].first, "Review - Chromium body");
}

TEST_F(AccessibilityIntakeTest, VerdictIsRecordedAsAxEvenUnderTheFloor) {
    classifier.verdicts["low text"] = verdict("Shopping", 0.2, false);
    const Date captured = loop.now();
    const auto g = intake().stampRead(kEditorPid);
    intake().consumeAccessibility(readout("low text", false), "Editor", "com.example.editor", g,
                                  false, captured, {});
    settle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].source, VerdictSource::ax);
    EXPECT_EQ(verdicts[0].conf, 0.2);
    EXPECT_FALSE(verdicts[0].confirmed);
    EXPECT_EQ(verdicts[0].capturedAt, captured);
    EXPECT_EQ(verdicts[0].receivedAt, loop.now());
}

TEST_F(AccessibilityIntakeTest, NoVerdictIsUnobservableUnlessAnAbsenceWasSent) {
    openOutcomeWindow(InterventionTarget("Shopping"));
    for (const bool tracked : {false, true}) {
        SCOPED_TRACE(tracked);
        actions.clear();
        const auto g = intake().stampRead(kEditorPid);
        intake().consumeAccessibility(readout("nothing to say", false), "Editor", std::nullopt, g,
                                      tracked, loop.now(), {});
        settle();
        EXPECT_TRUE(verdicts.empty());
        EXPECT_EQ(actionsOf<InterventionAction::Observation>().size(), tracked ? 0u : 1u);
    }
}

TEST_F(AccessibilityIntakeTest, ClassifierAnswerAfterSamplingStoppedIsDropped) {
    classifier.verdicts["text"] = verdict("Shopping", 0.9);
    const auto g = intake().stampRead(kEditorPid);
    intake().consumeAccessibility(readout("text", false), "Editor", std::nullopt, g, false,
                                  loop.now(), {});
    permitted = false;
    settle();
    EXPECT_TRUE(verdicts.empty());
}

// ---- Unobservable targets and exact-app absence ----

TEST_F(AccessibilityIntakeTest, UnobservableTargetWithoutAndWithAnOutcomeWindow) {
    observation.screenReadInFlightUntil = loop.now() + 3;
    doorEvidence = DoorEvidence{};
    intake().recordUnobservableTarget(loop.now());
    EXPECT_FALSE(observation.screenReadInFlightUntil);
    EXPECT_FALSE(doorEvidence);
    EXPECT_EQ(generation(), 0u);
    EXPECT_TRUE(actions.empty());

    openOutcomeWindow(InterventionTarget("Social Media"));
    const Date at = loop.now() + 1;
    intake().recordUnobservableTarget(at);
    EXPECT_EQ(generation(), 1u);
    const auto observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0]->observation.presence, TargetPresence::unknown);
    EXPECT_EQ(observations[0]->observation.generation, 1u);
    EXPECT_EQ(observations[0]->observation.capturedAt, at);
    EXPECT_EQ(observations[0]->receivedAt, at);
}

TEST_F(AccessibilityIntakeTest, ExactAppAbsenceOnlyForAnAppRuleTheFrontDoesNotMatch) {
    ASSERT_EQ(intent->addBlockedApp("com.example.game", "Game"), TargetRuleMutation::added);
    ASSERT_EQ(intent->addBlockedDomain("example.org"), TargetRuleMutation::added);
    const auto appRule = *intent->activeMode().rules.matchingAppRuleID("com.example.game");
    const auto siteRule = *intent->activeMode().rules.matchingDomainRuleID("example.org");
    const InterventionTarget app(appRule.lowercased(), "Blocked app", appRule);
    const InterventionTarget site(siteRule.lowercased(), "Blocked site", siteRule);
    const Date at = loop.now();

    EXPECT_FALSE(intake().trackedExactAppAbsenceObservation("com.example.editor", 5, at));
    openOutcomeWindow(app);
    const auto absent = intake().trackedExactAppAbsenceObservation("com.example.editor", 5, at);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->presence, TargetPresence::absent);
    EXPECT_EQ(absent->generation, 5u);
    EXPECT_FALSE(intake().trackedExactAppAbsenceObservation("com.example.game", 5, at));
    EXPECT_FALSE(intake().trackedExactAppAbsenceObservation(std::nullopt, 5, at));
    openOutcomeWindow(site);
    EXPECT_FALSE(intake().trackedExactAppAbsenceObservation("com.example.editor", 5, at));
}

}  // namespace
}  // namespace lumivex::testing
