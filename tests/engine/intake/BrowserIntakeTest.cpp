#include "IntakeFixture.h"
#include "lumivex/engine/intake/DoubtCache.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

const std::string kDegradedLine =
    "Google Chrome: scripting unavailable \xE2\x80\x94 URL tier degraded";
const std::string kRecoveredLine =
    "Google Chrome: scripting recovered \xE2\x80\x94 URL tier restored";

class BrowserIntakeTest : public IntakeTest {
  protected:
    void showTab(std::int32_t pid, std::string url, std::string title) {
        desktop.browsers->edit(pid, [&](SimulatedBrowser& browser) {
            browser.windows[0].tabs[0].url = url;
            browser.windows[0].tabs[0].title = title;
            browser.eventFailure.reset();
        });
    }
    void breakScripting(std::int32_t pid) {
        desktop.browsers->edit(pid, [](SimulatedBrowser& browser) {
            browser.eventFailure = BrowserScripting::kTimedOut;
        });
    }
    void tickAndSettle() {
        tick();
        settle();
    }
    Readout pageReadout(std::size_t length, std::string host = {}) {
        Readout r;
        r.text = textOf(length, 'p');
        r.host = std::move(host);
        r.webContent = true;
        return r;
    }
    const CapabilityAvailability* chromeState() const {
        return published.activeCapabilities.get().availability(CapabilityID::chromeObservation);
    }
    int lineCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : diagnosticLines()) n += l == line;
        return n;
    }
};

// ---- Deciding from the address ----

TEST_F(BrowserIntakeTest, ExactSiteRuleOfTheActiveModeWinsWhateverTheClassifierSays) {
    ASSERT_EQ(intent->addBlockedDomain("example.com"), TargetRuleMutation::added);
    classifier.verdicts["Example"] = verdict("News & Media", 0.99);
    front(kSafariPid);
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Blocked site");
    EXPECT_EQ(verdicts[0].source, VerdictSource::rule);
    EXPECT_EQ(verdicts[0].app, "Safari");
    EXPECT_EQ(verdicts[0].domain, "example.com");
    EXPECT_EQ(verdicts[0].exactRuleID,
              intent->activeMode().rules.matchingDomainRuleID("example.com"));
    EXPECT_EQ(published.lastApp.get(), "Safari");
}

TEST_F(BrowserIntakeTest, BuiltInAdultSubdomainSkipsTheClassifier) {
    showTab(kSafariPid, "https://m.pornhub.com/video", "Video");
    front(kSafariPid);
    tickAndSettle();
    EXPECT_TRUE(classifier.requests.empty());
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Adult");
    EXPECT_EQ(verdicts[0].conf, 1.0);
    EXPECT_EQ(verdicts[0].source, VerdictSource::rule);
    EXPECT_FALSE(verdicts[0].exactRuleID);
}

TEST_F(BrowserIntakeTest, DoubtStartsAtTheFloorAndForOther) {
    struct Case {
        std::string label;
        double conf;
        bool doubtful;
    };
    front(kSafariPid);
    for (const auto& c : {Case{"Shopping", 0.45, false}, Case{"Shopping", 0.449, true},
                          Case{"Other", 0.99, true}}) {
        SCOPED_TRACE(c.label + " " + std::to_string(c.conf));
        verdicts.clear();
        axReads.clear();
        rebuild();  // a new intake: an empty doubt cache
        observation.screenReadInFlightUntil.reset();
        classifier.verdicts["Example"] = verdict(c.label, c.conf);
        tickAndSettle();
        ASSERT_GE(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].label, c.label);
        EXPECT_EQ(verdicts[0].source, VerdictSource::url);
        // A doubtful address is read again as a page, through Accessibility here.
        EXPECT_EQ(axReads.size(), c.doubtful ? 1u : 0u);
        loop.advance(2);
    }
}

TEST_F(BrowserIntakeTest, ConfirmedPageAnswerIsReusedForTwelveSeconds) {
    front(kSafariPid);
    classifier.verdicts["Example"] = verdict("Other", 0.9);
    readouts[kSafariPid] = pageReadout(200);
    classifier.verdicts[textOf(200, 'p')] = verdict("Social Media", 0.8);
    tickAndSettle();
    // The doubtful "url" verdict first, then the page's answer.
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0].source, VerdictSource::url);
    EXPECT_EQ(verdicts[1].source, VerdictSource::ax);
    EXPECT_EQ(verdicts[1].label, "Social Media");
    const Date answeredAt = intake().browserDoubtResolved().at("example.com").at;

    // 5 s later: the cached answer, and no page read.
    loop.advance(5);
    verdicts.clear();
    axReads.clear();
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Social Media");
    EXPECT_EQ(verdicts[0].source, VerdictSource::ax);
    EXPECT_EQ(verdicts[0].conf, 0.8);
    EXPECT_TRUE(axReads.empty());

    // 12 s after the answer the cache no longer counts.
    loop.advanceTo(answeredAt + 12);
    verdicts.clear();
    tickAndSettle();
    ASSERT_GE(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].source, VerdictSource::url);
    EXPECT_EQ(axReads.size(), 1u);
}

TEST_F(BrowserIntakeTest, UnconfirmedPageAnswerIsRecordedButNotCached) {
    front(kSafariPid);
    classifier.verdicts["Example"] = verdict("Other", 0.9);
    readouts[kSafariPid] = pageReadout(200);
    classifier.verdicts[textOf(200, 'p')] = verdict("Social Media", 0.8, false);
    tickAndSettle();
    EXPECT_EQ(verdicts.size(), 2u);
    EXPECT_TRUE(intake().browserDoubtResolved().empty());
}

TEST_F(BrowserIntakeTest, ThinDoubtReadFallsBackToACaptureOfThePage) {
    front(kSafariPid);
    classifier.verdicts["Example"] = verdict("Other", 0.9);
    auto readout = pageReadout(119);
    readout.webFrame = Rect{{0, 80}, {800, 600}};
    readouts[kSafariPid] = readout;
    tickAndSettle();
    ASSERT_EQ(captureHints.size(), 1u);
    ASSERT_TRUE(captureHints[0]);
    EXPECT_EQ(captureHints[0]->pageFrame, readout.webFrame);
}

TEST_F(BrowserIntakeTest, DoubtCacheEmptiesWhenItHoldsMoreThanSixtyFourHosts) {
    doubtCache::Map cache;
    const BrowserResolution entry{.at = loop.now(),
                                  .label = "Sports",
                                  .conf = 0.9,
                                  .confirmed = true,
                                  .probs = {},
                                  .coarse = {},
                                  .source = VerdictSource::ax};
    for (int i = 1; i <= 65; ++i) doubtCache::store(cache, "h" + std::to_string(i) + ".com", entry);
    EXPECT_EQ(cache.size(), 65u);
    doubtCache::store(cache, "h66.com", entry);
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.contains("h66.com"));
    doubtCache::store(cache, "", entry);
    EXPECT_EQ(cache.size(), 1u);
}

// ---- Scripting capability: degrade and retry ----

TEST_F(BrowserIntakeTest, UnreadableChromeDegradesThenRetriesOncePerMinute) {
    front(kChromePid);
    breakScripting(kChromePid);
    capturedText = "recognised page text long enough to classify";
    tickAndSettle();
    ASSERT_TRUE(chromeState());
    EXPECT_EQ(*chromeState(),
              CapabilityAvailability::failed(ObservationIntake::degradedMessage("Google Chrome")));
    EXPECT_EQ(lineCount(kDegradedLine), 1);
    EXPECT_EQ(captureTimes.size(), 1u);  // the window is captured instead

    // The next tick retries at once (no retry time yet) and closes the gate for 60 s; a retry
    // that reads nothing changes nothing and writes nothing.
    const auto sentBefore = desktop.browsers->eventsSent();
    loop.advance(2);
    tickAndSettle();
    EXPECT_GT(desktop.browsers->eventsSent(), sentBefore);
    EXPECT_EQ(intake().browserRetryAfter().at("Google Chrome"), loop.now() + 60);
    EXPECT_EQ(lineCount(kDegradedLine), 1);
    EXPECT_TRUE(axReads.empty());

    // Inside the gate the page is read through Accessibility instead.
    const auto sentInGate = desktop.browsers->eventsSent();
    loop.advance(2);
    tickAndSettle();
    EXPECT_EQ(desktop.browsers->eventsSent(), sentInGate);
    EXPECT_EQ(axReads, std::vector<std::int32_t>{kChromePid});

    // After the gate a retry that reads the tab recovers the browser.
    showTab(kChromePid, "https://shop.example/cart", "Cart");
    classifier.verdicts["Cart"] = verdict("Shopping", 0.9);
    loop.advance(60);
    verdicts.clear();
    tickAndSettle();
    EXPECT_EQ(lineCount(kRecoveredLine), 1);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Shopping");
    EXPECT_EQ(verdicts[0].source, VerdictSource::url);
    EXPECT_TRUE(published.activeCapabilities.get().isReady(CapabilityID::chromeObservation));
    EXPECT_FALSE(intake().browserRetryAfter().contains("Google Chrome"));
}

TEST_F(BrowserIntakeTest, AnAddressThatIsNoWebPageIsNotAScriptingFailure) {
    front(kChromePid);
    capturedText = "recognised page text long enough to classify";
    for (const std::string address : {"chrome://newtab/", "file:///Users/me/notes.html"}) {
        SCOPED_TRACE(address);
        showTab(kChromePid, address, "New Tab");
        captureTimes.clear();
        rebuild();  // a new intake: no capture is paced yet
        tickAndSettle();
        EXPECT_TRUE(published.activeCapabilities.get().isReady(CapabilityID::chromeObservation));
        EXPECT_EQ(lineCount(kDegradedLine), 0);
        EXPECT_FALSE(intake().browserRetryAfter().contains("Google Chrome"));
        EXPECT_EQ(captureTimes.size(), 1u);  // the page itself is still looked at
        loop.advance(4);
    }
}

TEST_F(BrowserIntakeTest, RetryThatReadsANonWebAddressRecoversTheBrowser) {
    front(kChromePid);
    setCapability(
        CapabilityID::chromeObservation,
        CapabilityAvailability::failed(ObservationIntake::degradedMessage("Google Chrome")));
    showTab(kChromePid, "chrome://newtab/", "New Tab");
    tickAndSettle();
    EXPECT_EQ(lineCount(kRecoveredLine), 1);
    EXPECT_TRUE(published.activeCapabilities.get().isReady(CapabilityID::chromeObservation));
    EXPECT_TRUE(verdicts.empty());
}

TEST_F(BrowserIntakeTest, StatesFromThePermissionChecksAreNeverRetried) {
    front(kChromePid);
    for (const auto& state :
         {CapabilityAvailability::needsConsent(), CapabilityAvailability::denied(),
          CapabilityAvailability::unavailable(),
          CapabilityAvailability::failed("Automation could not be checked")}) {
        setCapability(CapabilityID::chromeObservation, state);
        axReads.clear();
        tickAndSettle();
        EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
        EXPECT_EQ(axReads, std::vector<std::int32_t>{kChromePid});
        EXPECT_TRUE(intake().browserRetryAfter().empty());
        loop.advance(2);
    }
}

// ---- Browsers read without their address ----

TEST_F(BrowserIntakeTest, ArcThinTreeIsCapturedWholeWindowWithADiagnosticsLine) {
    front(kArcPid);
    Readout readout;
    readout.text = textOf(40);
    readouts[kArcPid] = readout;
    tickAndSettle();
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
    const std::string line =
        "ax: thin tree (40 chars, host=-, web=false) \xE2\x86\x92 ocr WHOLE WINDOW \xE2\x80\x94 "
        "tab strip subtracted by line only";
    EXPECT_EQ(lineCount(line), 1);
    ASSERT_EQ(captureHints.size(), 1u);
    EXPECT_EQ(captureHints[0], Detector::BrowserWindowHint{});
}

TEST_F(BrowserIntakeTest, ThinTreeDescriptionsForFramesAndInsets) {
    front(kArcPid);
    Readout readout;
    readout.text = textOf(10);
    readout.webContent = true;
    readout.chromeInsets = Detector::BrowserChromeInsets{87.9, 12.2, 0, 0, {1200, 800}};
    readouts[kArcPid] = readout;
    tickAndSettle();
    EXPECT_EQ(lineCount("ax: thin tree (10 chars, host=-, web=true) \xE2\x86\x92 ocr cropped past "
                        "chrome (top 87, left 12)"),
              1);
    ASSERT_EQ(captureHints.size(), 1u);
    EXPECT_EQ(captureHints[0]->chromeInsets, readout.chromeInsets);
    EXPECT_FALSE(captureHints[0]->pageFrame);
}

TEST_F(BrowserIntakeTest, ArcPageWithAHostIsConsumedEvenWhenShort) {
    front(kArcPid);
    Readout readout = pageReadout(30, "https://bet365.com/");
    readouts[kArcPid] = readout;
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Gambling");
    EXPECT_EQ(verdicts[0].app, "Arc");
}

TEST_F(BrowserIntakeTest, UntrustedBrowserWithoutScreenIsUnobservable) {
    desktop.accessibility->setTrusted(false);
    setCapability(CapabilityID::screenObservation, CapabilityAvailability::denied());
    openOutcomeWindow(InterventionTarget("Shopping"));
    front(kArcPid);
    tickAndSettle();
    EXPECT_TRUE(axReads.empty());
    EXPECT_TRUE(captureTimes.empty());
    EXPECT_EQ(actionsOf<InterventionAction::Observation>().size(), 1u);
}

// A browser that is not on the accessibility bus (the desktop's accessibility left off) is read
// from its picture; the window system's title of its window is the page's title.
TEST_F(BrowserIntakeTest, ABrowserOffTheBusIsReadByItsWindowTitleAndItsPicture) {
    capturedText = "Trending posts from people you follow";
    struct Case {
        const char* name;
        bool trusted;
        std::optional<std::string> windowTitle;
        std::string classified;
    };
    const std::vector<Case> cases = {
        {"on the bus but absent", true, "r/all \xE2\x80\x94 Mozilla Firefox",
         "r/all Trending posts from people you follow"},
        {"no bus at all", false, "Cart - Arc", "Cart Trending posts from people you follow"},
        {"a title that is the page's own", true, "Bob - Builder",
         "Bob - Builder Trending posts from people you follow"},
        {"no title", true, std::nullopt, "Trending posts from people you follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.accessibility->setTrusted(c.trusted);
        desktop.workspace->setFocusedWindowTitle(kArcPid, c.windowTitle);
        readouts.erase(kArcPid);  // the browser gives the bus nothing
        classifier.requests.clear();
        rebuild();  // a new intake: no capture is paced yet
        front(kArcPid);
        tickAndSettle();
        ASSERT_EQ(classifier.requests.size(), 1u);
        EXPECT_EQ(classifier.requests[0].first, c.classified);
        loop.advance(4);
    }
}

// ---- What an unknown verdict tells the outcome watch ----

TEST_F(BrowserIntakeTest, UnknownVerdictReportsPresenceOfTheWatchedSite) {
    // An Always on site: the active mode's own rules would decide before the classifier.
    ASSERT_EQ(intent->addAmbientDomain("example.com"), TargetRuleMutation::added);
    const auto rule = *intent->ambientRules().matchingDomainRuleID("example.com");
    const auto g = intake().stampRead(kSafariPid);
    front(kSafariPid);
    Detector::BrowserObservation observation{g, "www.example.com",
                                             Detector::CoarseVerdict::unknown()};

    published.lastLabel.set("News & Media");
    intake().consume(observation, "Safari", "com.apple.Safari", loop.now(), loop.now());
    auto observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 1u);
    EXPECT_EQ(observations[0]->observation.target.rawValue, "News & Media");
    EXPECT_EQ(observations[0]->observation.presence, TargetPresence::unknown);

    openOutcomeWindow(InterventionTarget(rule.lowercased(), "Blocked site", rule));
    intake().consume(observation, "Safari", "com.apple.Safari", loop.now(), loop.now());
    observations = actionsOf<InterventionAction::Observation>();
    ASSERT_EQ(observations.size(), 2u);
    EXPECT_EQ(observations[1]->observation.presence, TargetPresence::present);
    EXPECT_TRUE(verdicts.empty());
}

TEST_F(BrowserIntakeTest, FrontTabAnsweringAfterTheFrontChangedRecordsNothing) {
    classifier.verdicts["Example"] = verdict("Shopping", 0.9);
    front(kSafariPid);
    tick();
    front(kEditorPid);
    settle();
    EXPECT_TRUE(verdicts.empty());
    ASSERT_EQ(frontChanges.size(), 1u);
    EXPECT_EQ(frontChanges[0].first, kEditorPid);
}

}  // namespace
}  // namespace lumivex::testing
