#include "IntakeFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

class CaptureIntakeTest : public IntakeTest {
  protected:
    CaptureIntakeTest() {
        // Notes is read without Accessibility and declares no category: it is captured.
        desktop.accessibility->setTrusted(false);
        setCapability(CapabilityID::accessibilityObservation,
                      CapabilityAvailability::needsConsent());
        front(kNotesPid);
        capturedText = "a harmless page of meeting notes and plans";
        classifier.verdicts[*capturedText] = verdict("Other", 0.9);
    }

    // Ticks every 2 s for `seconds`, settling each tick; the gaps between captures.
    std::vector<double> gapsOver(double seconds) {
        const Date from = loop.now();
        captureTimes.clear();
        while (loop.now() - from < seconds) {
            tick();
            settle();
            loop.advance(2);
        }
        std::vector<double> gaps;
        for (std::size_t i = 1; i < captureTimes.size(); ++i) {
            gaps.push_back(captureTimes[i] - captureTimes[i - 1]);
        }
        return gaps;
    }
};

TEST_F(CaptureIntakeTest, HarmlessCapturesOfOneApplicationBackOff) {
    EXPECT_EQ(gapsOver(66), (std::vector<double>{4, 4, 4, 4, 8, 12, 12, 12}));
    ASSERT_FALSE(verdicts.empty());
    EXPECT_EQ(verdicts.back().source, VerdictSource::ocr);
    EXPECT_EQ(verdicts.back().app, "Notes");
}

TEST_F(CaptureIntakeTest, AnAdverseReadingStartsTheBackOffOver) {
    gapsOver(30);
    EXPECT_EQ(intake().focusedWindowInterval(), 12);
    intent->setAmbient("Shopping", true);
    intake().noteFocusedWindowCadence("Notes", "com.example.notes", true);
    EXPECT_EQ(intake().focusedWindowInterval(), 4);
    EXPECT_EQ(intake().focusedWindowBenignRun(), 0);
}

TEST_F(CaptureIntakeTest, AdverseVerdictNeedsAGuardedCategoryAtTheFloor) {
    intent->setAmbient("Shopping", true);
    for (const auto& [conf, adverse] : {std::pair{0.45, true}, std::pair{0.44, false}}) {
        SCOPED_TRACE(conf);
        // A run of harmless captures of Notes has backed off to the longest gap.
        rebuild();
        for (int i = 0; i < 5; ++i) {
            intake().noteFocusedWindowCadence("Notes", "com.example.notes", false);
        }
        ASSERT_EQ(intake().focusedWindowInterval(), 12);
        const auto g = intake().stampRead(kNotesPid);
        Detector::SemanticObservation observation{
            g, Detector::CoarseVerdict::semantic(verdict("Shopping", conf))};
        intake().consumeFocusedWindow(observation, "Notes", "", "com.example.notes", false,
                                      loop.now(), loop.now());
        EXPECT_EQ(intake().focusedWindowInterval(), adverse ? 4 : 12);
    }
}

TEST_F(CaptureIntakeTest, AlternatingApplicationsAndBrowsersNeverBackOff) {
    for (int i = 0; i < 8; ++i) {
        intake().noteFocusedWindowCadence(
            i % 2 ? "Notes" : "Editor", i % 2 ? "com.example.notes" : "com.example.editor", false);
    }
    EXPECT_EQ(intake().focusedWindowInterval(), 4);
    for (int i = 0; i < 8; ++i) {
        intake().noteFocusedWindowCadence("Brave Browser", "brave-browser", false);
    }
    EXPECT_EQ(intake().focusedWindowInterval(), 4);
    // Without a bundle identifier the name stands in for it.
    rebuild();
    for (int i = 0; i < 4; ++i) intake().noteFocusedWindowCadence("tool", std::nullopt, false);
    EXPECT_EQ(intake().focusedWindowRunKey(), "tool|tool");
    EXPECT_EQ(intake().focusedWindowInterval(), 8);
}

// A browser read from its window (off the bus) backs off as any window does while its page stays
// the same: the same title, reading the same. Another title is read at the next tick, whatever the
// gap; another text under the same title starts the run over.
TEST_F(CaptureIntakeTest, ABrowserReadFromItsWindowBacksOffWhileItsPageStaysTheSame) {
    classifier.defaultVerdict = verdict("Other", 0.9);
    desktop.workspace->setFocusedWindowTitle(kFirefoxPid, "Weekly plan");
    front(kFirefoxPid);
    EXPECT_EQ(gapsOver(66), (std::vector<double>{4, 4, 4, 4, 8, 12, 12, 12}));
    ASSERT_FALSE(verdicts.empty());
    EXPECT_EQ(verdicts.back().source, VerdictSource::ocr);
    EXPECT_EQ(intake().focusedWindowInterval(), 12);

    // Backed off; the person turns to another tab: read at the next tick.
    const Date last = captureTimes.back();
    desktop.workspace->setFocusedWindowTitle(kFirefoxPid, "Other tab");
    tick();
    settle();
    EXPECT_EQ(captureTimes.back(), loop.now());
    EXPECT_LT(captureTimes.back() - last, 12);
    EXPECT_EQ(intake().focusedWindowInterval(), 4);

    // The same title reading otherwise every time never backs off.
    int read = 0;
    for (int i = 0; i < 12; ++i) {
        capturedText = "a harmless page of notes, version " + std::to_string(++read);
        tick();
        settle();
        loop.advance(2);
    }
    EXPECT_EQ(intake().focusedWindowInterval(), 4);
}

TEST_F(CaptureIntakeTest, StartAnswersReadinessAndStartsOnlyWhenDue) {
    // A new intake paces its first capture at the shortest gap and may start one at once.
    EXPECT_EQ(intake().focusedWindowInterval(), 4.0);
    EXPECT_EQ(intake().nextFocusedWindowObservation(), Date::distantPast());
    EXPECT_TRUE(intake().startFocusedWindowObservationIfReady("Notes", "com.example.notes",
                                                              loop.now(), false, "", std::nullopt));
    EXPECT_EQ(observation.screenReadInFlightUntil, loop.now() + 4);
    EXPECT_EQ(intake().nextFocusedWindowObservation(), loop.now() + 4);
    const auto g = generation();
    // Not due yet: ready, nothing started, and the in-flight stamp is cleared.
    EXPECT_TRUE(intake().startFocusedWindowObservationIfReady(
        "Notes", "com.example.notes", loop.now() + 2, false, "", std::nullopt));
    EXPECT_EQ(generation(), g);
    EXPECT_FALSE(observation.screenReadInFlightUntil);

    auto states = published.activeCapabilities.get().states;
    states.erase(CapabilityID::screenObservation);
    setCapabilities(states);
    EXPECT_FALSE(intake().startFocusedWindowObservationIfReady(
        "Notes", "com.example.notes", loop.now() + 10, false, "", std::nullopt));
    EXPECT_EQ(generation(), g);
}

TEST_F(CaptureIntakeTest, ScreenInFlightKeepsTheTickAwayFromTheWindow) {
    observation.screenReadInFlightUntil = loop.now() + 1;
    tick();
    settle();
    EXPECT_EQ(tickLog.back(), "ladder");
    EXPECT_TRUE(captureTimes.empty());
    EXPECT_EQ(generation(), 0u);
    EXPECT_EQ(published.lastApp.get(), "");
    loop.advance(1);
    tick();
    EXPECT_EQ(published.lastApp.get(), "Notes");
    EXPECT_EQ(captureTimes.size(), 1u);
}

TEST_F(CaptureIntakeTest, FailureRederivesTheScreenCapabilityFromThePreflight) {
    const auto g = generation();
    intake().handleFocusedWindowObservationFailure(false, true, loop.now());
    EXPECT_TRUE(capabilityUpdates.empty());
    EXPECT_EQ(generation(), g);

    intake().handleFocusedWindowObservationFailure(false, false, loop.now());
    ASSERT_EQ(capabilityUpdates.size(), 1u);
    EXPECT_EQ(*published.activeCapabilities.get().availability(CapabilityID::screenObservation),
              CapabilityAvailability::denied());
    intake().handleFocusedWindowObservationFailure(false, true, loop.now());
    EXPECT_TRUE(published.activeCapabilities.get().isReady(CapabilityID::screenObservation));
}

TEST_F(CaptureIntakeTest, NothingCapturedWithoutPermissionMarksScreenDeniedAndUnobservable) {
    capturedText.reset();
    preflight = false;
    openOutcomeWindow(InterventionTarget("Shopping"));
    tick();
    settle();
    EXPECT_EQ(*published.activeCapabilities.get().availability(CapabilityID::screenObservation),
              CapabilityAvailability::denied());
    const auto observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0]->observation.presence, TargetPresence::unknown);

    // Screen observation no longer ready: the next tick is unobservable without a capture.
    captureTimes.clear();
    loop.advance(2);
    tick();
    settle();
    EXPECT_TRUE(captureTimes.empty());
    EXPECT_EQ(actionsOf<InterventionAction::Observation>().size(), 2u);
}

TEST_F(CaptureIntakeTest, ShortRecognisedTextIsAFailureNotAVerdict) {
    capturedText = "too short";
    tick();
    settle();
    EXPECT_TRUE(verdicts.empty());
    EXPECT_FALSE(observation.screenReadInFlightUntil);
    ASSERT_FALSE(observationLog.empty());
    EXPECT_EQ(observationLog.back(), "ocr: 9 chars \xE2\x80\x94 below floor, no verdict");
}

TEST_F(CaptureIntakeTest, APageCaptureOfAHostIsRecordedWithTheHost) {
    classifier.verdicts[*capturedText] = verdict("Social Media", 0.8);
    const Date captured = loop.now();
    front(kFirefoxPid);
    const auto g = intake().stampRead(kFirefoxPid);
    Detector::SemanticObservation observation{
        g, Detector::CoarseVerdict::semantic(verdict("Social Media", 0.8))};
    intake().consumeFocusedWindow(observation, "Firefox", "social.example", "firefox-esr", true,
                                  captured, captured + 1);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].source, VerdictSource::ocr);
    EXPECT_EQ(verdicts[0].domain, "social.example");
}

}  // namespace
}  // namespace lumivex::testing
