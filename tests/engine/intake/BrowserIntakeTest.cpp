#include "IntakeFixture.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {
namespace {

// A browser's page is read from the accessibility bus: the front document's address and text
// and the window's title, or, without them, from a capture of its window.
class BrowserIntakeTest : public IntakeTest {
  protected:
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
    // The page the browser shows on the bus: its address, its title and a line of text.
    void showPage(std::int32_t pid, std::string address, std::string title) {
        Readout r = pageReadout(0, std::move(address));
        r.text = "Welcome";
        r.title = std::move(title);
        readouts[pid] = r;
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
    classifier.verdicts["Example Welcome"] = verdict("News & Media", 0.99);
    showPage(kFirefoxPid, "https://example.com/", "Example");
    front(kFirefoxPid);
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Blocked site");
    EXPECT_EQ(verdicts[0].source, VerdictSource::rule);
    EXPECT_EQ(verdicts[0].app, "Firefox");
    EXPECT_EQ(verdicts[0].domain, "example.com");
    EXPECT_EQ(verdicts[0].exactRuleID,
              intent->activeMode().rules.matchingDomainRuleID("example.com"));
    EXPECT_EQ(published.lastApp.get(), "Firefox");
    EXPECT_TRUE(classifier.requests.empty());
}

TEST_F(BrowserIntakeTest, BuiltInAdultSubdomainSkipsTheClassifier) {
    showPage(kChromiumPid, "https://m.pornhub.com/video", "Video");
    front(kChromiumPid);
    tickAndSettle();
    EXPECT_TRUE(classifier.requests.empty());
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Adult");
    EXPECT_EQ(verdicts[0].conf, 1.0);
    EXPECT_EQ(verdicts[0].source, VerdictSource::rule);
    EXPECT_EQ(verdicts[0].app, "Chromium");
    EXPECT_FALSE(verdicts[0].exactRuleID);
}

TEST_F(BrowserIntakeTest, AnyOtherPageIsClassifiedOnItsTitleAndTextWithItsHost) {
    classifier.verdicts["Example Welcome"] = verdict("Shopping", 0.9);
    showPage(kFirefoxPid, "https://shop.example.com/cart", "Example");
    front(kFirefoxPid);
    tickAndSettle();
    ASSERT_EQ(classifier.requests.size(), 1u);
    EXPECT_EQ(classifier.requests[0].first, "Example Welcome");
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Shopping");
    EXPECT_EQ(verdicts[0].source, VerdictSource::ax);
    EXPECT_EQ(verdicts[0].domain, "shop.example.com");
}

// ---- Browsers read without their address ----

TEST_F(BrowserIntakeTest, AThinTreeIsCapturedWholeWindowWithADiagnosticsLine) {
    front(kBravePid);
    Readout readout;
    readout.text = textOf(40);
    readouts[kBravePid] = readout;
    tickAndSettle();
    const std::string line =
        "ax: thin tree (40 chars, host=-, web=false) \xE2\x86\x92 ocr WHOLE WINDOW \xE2\x80\x94 "
        "tab strip subtracted by line only";
    EXPECT_EQ(lineCount(line), 1);
    ASSERT_EQ(captureHints.size(), 1u);
    EXPECT_EQ(captureHints[0], Detector::BrowserWindowHint{});
    // The same finding tick after tick is written once; another finding is written again.
    for (int i = 0; i < 5; ++i) {
        loop.advance(2);
        tickAndSettle();
    }
    EXPECT_EQ(lineCount(line), 1);
    EXPECT_GT(captureHints.size(), 1u);
    readouts[kBravePid]->text = textOf(41);
    loop.advance(2);
    tickAndSettle();
    EXPECT_EQ(lineCount("ax: thin tree (41 chars, host=-, web=false) \xE2\x86\x92 ocr WHOLE "
                        "WINDOW \xE2\x80\x94 tab strip subtracted by line only"),
              1);
}

// A page on the bus whose tree is still empty or loading is not read yet: it is waited for a few
// reads. Then the screen stands in for the bus: the page is judged from its picture, taken on the
// read that completes the wait whatever the last capture's pace, and from its title, and that
// reading raises the door as a read of the bus would. The bus is asked again on every tick, and
// once it gives the page, it is read from the bus.
TEST_F(BrowserIntakeTest, APageTheBusCannotGiveIsJudgedFromTheScreenAfterTheWait) {
    capturedText = "Scores, fixtures and transfer news from every league";
    classifier.verdicts["Loading Scores, fixtures and transfer news from every league"] =
        verdict("Sports", 0.95);
    struct Case {
        const char* name;
        bool busy;
        bool web;
        std::string line;
    };
    const Case cases[] = {
        {"loading", true, true, "ax: page not read yet (loading) \xE2\x80\x94 waiting for the bus"},
        {"an empty tree", false, false,
         "ax: page not read yet (empty tree) \xE2\x80\x94 waiting for the bus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        verdicts.clear();
        captureHints.clear();
        axReads.clear();
        // The page before it, read from the screen a moment ago: its pace does not hold the
        // picture of the page waited for.
        front(kFirefoxPid);
        Readout thin;
        thin.title = "Before";
        thin.text = textOf(40);
        readouts[kFirefoxPid] = thin;
        tickAndSettle();
        ASSERT_EQ(captureHints.size(), 1u);
        captureHints.clear();
        verdicts.clear();

        Readout loading;
        loading.title = "Loading";
        loading.busy = c.busy;
        loading.webContent = c.web;
        readouts[kFirefoxPid] = loading;
        for (int i = 1; i < ObservationIntake::kBusWaits; ++i) {
            loop.advance(1);
            tickAndSettle();
        }
        EXPECT_TRUE(captureHints.empty());
        EXPECT_TRUE(verdicts.empty());
        EXPECT_EQ(lineCount(c.line), 1);

        // The read that completes the wait, 3 s after the last picture: the screen stands in on
        // that same read.
        loop.advance(1);
        tickAndSettle();
        ASSERT_EQ(captureHints.size(), 1u);
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].label, "Sports");
        EXPECT_EQ(verdicts[0].source, VerdictSource::ocr);
        EXPECT_EQ(verdicts[0].domain, "");

        // The bus is asked again on the next tick.
        const auto reads = axReads.size();
        loop.advance(4);
        tickAndSettle();
        EXPECT_EQ(axReads.size(), reads + 1);

        // The page has loaded: the bus gives it, with its address.
        classifier.verdicts["Scores Welcome"] = verdict("Sports", 0.95);
        showPage(kFirefoxPid, "https://www.espn.com/", "Scores");
        loop.advance(4);
        tickAndSettle();
        EXPECT_EQ(verdicts.back().domain, "espn.com");
        EXPECT_EQ(verdicts.back().source, VerdictSource::ax);
        diagnostics.clear();
    }
}

// A page the bus gave with its address as it began to load, whose tree then empties as the
// browser replaces its document, is the same page: it is waited for once, not once for each. So
// is a page whose tree is empty first and whose address comes while it is waited for.
TEST_F(BrowserIntakeTest, APageWhoseTreeEmptiesAsItLoadsIsWaitedForOnce) {
    capturedText = "Wishlist, new releases and the summer sale on every game";
    classifier.defaultVerdict = verdict("Games & Gaming", 0.95);
    {
        Readout empty;
        empty.title = "Store";
        readouts[kFirefoxPid] = empty;
        front(kFirefoxPid);
        tickAndSettle();
        Readout addressed = pageReadout(0, "https://store.example/app/42");
        addressed.title = "Store";
        readouts[kFirefoxPid] = addressed;
        for (int i = 1; i < ObservationIntake::kBusWaits; ++i) {
            loop.advance(2);
            tickAndSettle();
        }
        EXPECT_TRUE(verdicts.empty());
        EXPECT_EQ(lineCount("ax: page not read yet (no text yet) \xE2\x80\x94 waiting for the bus"),
                  0);
        loop.advance(2);
        tickAndSettle();
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].domain, "store.example");
        rebuild();
        verdicts.clear();
        captureHints.clear();
        diagnostics.clear();
        loop.advance(2);
    }

    Readout loading = pageReadout(0, "https://store.example/app/42");
    loading.title = "Store";
    loading.busy = true;
    readouts[kFirefoxPid] = loading;
    front(kFirefoxPid);
    tickAndSettle();
    Readout empty;
    empty.title = "Store";
    readouts[kFirefoxPid] = empty;
    for (int i = 2; i < ObservationIntake::kBusWaits; ++i) {
        loop.advance(2);
        tickAndSettle();
    }
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(lineCount("ax: page not read yet (loading) \xE2\x80\x94 waiting for the bus"), 1);
    EXPECT_EQ(lineCount("ax: page not read yet (empty tree) \xE2\x80\x94 waiting for the bus"), 0);
    loop.advance(2);
    tickAndSettle();
    ASSERT_EQ(captureHints.size(), 1u);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Games & Gaming");
    EXPECT_EQ(verdicts[0].source, VerdictSource::ocr);
}

// A picture of the page with no text in it (a page not drawn yet) is not the last word: the page
// is judged by its title meanwhile, and its window is captured again at the next tick.
TEST_F(BrowserIntakeTest, APictureWithNoTextIsJudgedByTheTitleAndTakenAgainAtTheNextTick) {
    capturedText = std::string();
    classifier.verdicts["Watch free movies online in HD"] = verdict("Streaming", 0.9);
    Readout thin;
    thin.title = "Watch free movies online in HD";
    thin.text = textOf(30);
    readouts[kFirefoxPid] = thin;
    front(kFirefoxPid);
    tickAndSettle();
    ASSERT_EQ(captureHints.size(), 1u);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Streaming");
    loop.advance(2);
    tickAndSettle();
    EXPECT_EQ(captureHints.size(), 2u);
    // Once: a picture that stays without text is taken at the usual pace.
    loop.advance(2);
    tickAndSettle();
    EXPECT_EQ(captureHints.size(), 2u);
}

// A read that began on one page and ended with another in front (the tab was switched as it ran)
// would raise nothing: the page now in front is read at once instead, and only that read counts.
TEST_F(BrowserIntakeTest, AReadOfAPageNoLongerInFrontIsTriedAgainAtOnceOnThePageInFront) {
    classifier.verdicts["Team notes Welcome"] = verdict("Other", 0.9);
    classifier.verdicts["Hot threads Welcome"] = verdict("Social Media", 0.95);
    showPage(kFirefoxPid, "https://work.example/notes", "Team notes");
    desktop.workspace->setFrontTab(kFirefoxPid, Workspace::FrontTab{7, "Team notes"});
    front(kFirefoxPid);
    tick();
    // The tab is switched while the read is on its way.
    showPage(kFirefoxPid, "https://forum.example/hot", "Hot threads");
    desktop.workspace->setFrontTab(kFirefoxPid, Workspace::FrontTab{7, "Hot threads"});
    settle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Social Media");
    EXPECT_EQ(verdicts[0].domain, "forum.example");
    ASSERT_TRUE(verdicts[0].readOf);
    EXPECT_EQ(verdicts[0].readOf->title, "Hot threads");
    EXPECT_EQ(axReads.size(), 2u);
}

// A page the bus gives with its address but that is still loading, or whose text has not come
// yet, is not judged by its title alone: it is waited for as an empty tree is, and judged once
// its text is there.
TEST_F(BrowserIntakeTest, APageWithItsAddressIsJudgedOnceItsTextHasCome) {
    const std::string title = "Merge requests";
    const std::string text = "Review the changes to the tide table parser before the release";
    classifier.verdicts[title] = verdict("Social Media", 0.9);
    classifier.verdicts[title + " " + text] = verdict("Other", 0.9);
    struct Case {
        const char* name;
        bool busy;
        std::string early;  // what the page holds before it has loaded
    };
    const Case cases[] = {
        {"no text yet", false, ""},
        {"loading, no text yet", true, ""},
        {"loading, its first line in", true, "Skip to content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        verdicts.clear();
        classifier.requests.clear();
        Readout page = pageReadout(0, "https://code.example/team/merge_requests");
        page.title = title;
        page.text = c.early;
        page.busy = c.busy;
        readouts[kFirefoxPid] = page;
        front(kFirefoxPid);
        for (int i = 0; i < ObservationIntake::kBusWaits; ++i) {
            tickAndSettle();
            loop.advance(2);
        }
        EXPECT_TRUE(classifier.requests.empty());
        EXPECT_TRUE(verdicts.empty());
        EXPECT_TRUE(captureHints.empty());

        readouts[kFirefoxPid]->text = text;
        readouts[kFirefoxPid]->busy = false;
        tickAndSettle();
        ASSERT_EQ(classifier.requests.size(), 1u);
        EXPECT_EQ(classifier.requests[0].first, title + " " + text);
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].label, "Other");
        EXPECT_EQ(verdicts[0].domain, "code.example");
        loop.advance(2);
    }
}

// The wait is bounded: a page that stays without text (a video, a game) is judged by its title
// after it, and at once on every read after that, even when its title changes while it waits.
// An exact site rule or a built-in domain table acts on the address without waiting.
TEST_F(BrowserIntakeTest, APageThatStaysWithoutTextIsJudgedByItsTitleAfterTheWait) {
    classifier.defaultVerdict = verdict("Games & Gaming", 0.9);
    Readout page = pageReadout(0, "https://play.example/tetra");
    page.busy = true;
    readouts[kFirefoxPid] = page;
    front(kFirefoxPid);
    for (int i = 0; i < ObservationIntake::kBusWaits; ++i) {
        readouts[kFirefoxPid]->title = "Tetra \xE2\x80\x94 level " + std::to_string(i + 1);
        tickAndSettle();
        loop.advance(2);
    }
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(lineCount("ax: page not read yet (loading) \xE2\x80\x94 waiting for the bus"), 1);
    readouts[kFirefoxPid]->title = "Tetra \xE2\x80\x94 level 9";
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(classifier.requests.back().first, "Tetra \xE2\x80\x94 level 9");
    EXPECT_EQ(verdicts[0].label, "Games & Gaming");
    EXPECT_EQ(verdicts[0].source, VerdictSource::ax);
    for (int i = 0; i < 2; ++i) {
        loop.advance(2);
        tickAndSettle();
    }
    EXPECT_EQ(verdicts.size(), 3u);

    ASSERT_EQ(intent->addBlockedDomain("mode.example"), TargetRuleMutation::added);
    ASSERT_EQ(intent->addAmbientDomain("always.example"), TargetRuleMutation::added);
    struct Case {
        std::string address;
        std::string label;
    };
    const Case cases[] = {
        {"https://mode.example/", "Blocked site"},
        {"https://www.pornhub.com/", "Adult"},
        {"https://always.example/feed", "Games & Gaming"},  // the ladder matches the rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        rebuild();
        verdicts.clear();
        Readout loading = pageReadout(0, c.address);
        loading.title = "Loading";
        loading.busy = true;
        readouts[kChromiumPid] = loading;
        front(kChromiumPid);
        tickAndSettle();
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].label, c.label);
        loop.advance(2);
    }
}

// The wait follows the ladder's answer to whether the address settles the page: the mode that
// guards now (here a rest mode that blocks the browser as an application) settles nothing while
// no Focus is watched, so a page still loading is waited for, not judged by its title at once.
TEST_F(BrowserIntakeTest, AGuardingModesAppRuleSettlesNothingWhileNoFocusIsWatched) {
    classifier.defaultVerdict = verdict("Other", 0.9);
    const auto rest = intent->addMode("Rest", "moon");
    ASSERT_TRUE(rest);
    ASSERT_EQ(intent->addBlockedApp("firefox-esr", "Firefox ESR", *rest),
              TargetRuleMutation::added);
    gatingMode = *rest;
    rebuild();
    Readout loading = pageReadout(0, "https://play.example/tetra");
    loading.title = "Tetra";
    loading.busy = true;
    readouts[kFirefoxPid] = loading;
    front(kFirefoxPid);
    tickAndSettle();
    EXPECT_TRUE(verdicts.empty());
    EXPECT_TRUE(classifier.requests.empty());
    EXPECT_EQ(lineCount("ax: page not read yet (loading) \xE2\x80\x94 waiting for the bus"), 1);
}

// Where a page sat in its window when the bus gave it whole is remembered for the browser: a
// capture of that window while its tree is empty leaves the tab strip and toolbars out.
TEST_F(BrowserIntakeTest, WhereThePageSitsIsRememberedForACaptureOfAnEmptyTree) {
    const Detector::BrowserChromeInsets insets{87, 0, 0, 0, Size{1200, 800}};
    Readout page = pageReadout(200, "https://news.example/");
    page.webFrame = Rect{0, 112, 1200, 713};
    page.chromeInsets = insets;
    readouts[kFirefoxPid] = page;
    front(kFirefoxPid);
    tickAndSettle();
    const auto& memo = intake().environment().detector.chromeMemo;
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->recall(kFirefoxPid, Size{1200, 800}), insets);
}

TEST_F(BrowserIntakeTest, ThinTreeDescriptionsForFramesAndInsets) {
    front(kBravePid);
    Readout readout;
    readout.text = textOf(10);
    readout.webContent = true;
    readout.chromeInsets = Detector::BrowserChromeInsets{87.9, 12.2, 0, 0, {1200, 800}};
    readouts[kBravePid] = readout;
    tickAndSettle();
    EXPECT_EQ(lineCount("ax: thin tree (10 chars, host=-, web=true) \xE2\x86\x92 ocr cropped past "
                        "chrome (top 87, left 12)"),
              1);
    ASSERT_EQ(captureHints.size(), 1u);
    EXPECT_EQ(captureHints[0]->chromeInsets, readout.chromeInsets);
    EXPECT_FALSE(captureHints[0]->pageFrame);
}

TEST_F(BrowserIntakeTest, APageWithAHostIsConsumedEvenWhenShort) {
    front(kBravePid);
    Readout readout = pageReadout(30, "https://bet365.com/");
    readouts[kBravePid] = readout;
    tickAndSettle();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].label, "Gambling");
    EXPECT_EQ(verdicts[0].app, "Brave Browser");
}

TEST_F(BrowserIntakeTest, UntrustedBrowserWithoutScreenIsUnobservable) {
    desktop.accessibility->setTrusted(false);
    setCapability(CapabilityID::screenObservation, CapabilityAvailability::denied());
    openOutcomeWindow(InterventionTarget("Shopping"));
    front(kBravePid);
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
        {"no bus at all", false, "Cart - Brave", "Cart Trending posts from people you follow"},
        {"a title that is the page's own", true, "Bob - Builder",
         "Bob - Builder Trending posts from people you follow"},
        {"no title", true, std::nullopt, "Trending posts from people you follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.accessibility->setTrusted(c.trusted);
        desktop.workspace->setFocusedWindowTitle(kBravePid, c.windowTitle);
        readouts.erase(kBravePid);  // the browser gives the bus nothing
        classifier.requests.clear();
        rebuild();  // a new intake: no capture is paced yet
        front(kBravePid);
        tickAndSettle();
        ASSERT_EQ(classifier.requests.size(), 1u);
        EXPECT_EQ(classifier.requests[0].first, c.classified);
        loop.advance(4);
    }
}

// The title the bus gives is the window's, browser's name and all; it is cleaned as the capture
// road cleans the window system's title, and a thin page read from the screen takes it cleaned.
TEST_F(BrowserIntakeTest, TheBrowsersNameIsNoPageTextOnTheBusNorOnTheScreen) {
    struct Case {
        std::int32_t pid;
        std::string title;
        bool thin;
        std::string classified;
    };
    capturedText = "Low water at six, high water at noon";
    const std::vector<Case> cases = {
        {kFirefoxPid, "Tide tables \xE2\x80\x94 Mozilla Firefox", false, "Tide tables Welcome"},
        {kChromiumPid, "Tide tables - Chromium", false, "Tide tables Welcome"},
        {kBravePid, "Harbour cam - YouTube - Brave", false, "Harbour cam - YouTube Welcome"},
        {kFirefoxPid, "Tide tables \xE2\x80\x94 Mozilla Firefox", true,
         "Tide tables Low water at six, high water at noon"},
        {kBravePid, "Tide tables - Brave", true,
         "Tide tables Low water at six, high water at noon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        showPage(c.pid, c.thin ? "" : "https://tides.example/", c.title);
        if (c.thin) readouts[c.pid]->text = "Menu";
        classifier.requests.clear();
        rebuild();
        front(c.pid);
        tickAndSettle();
        ASSERT_EQ(classifier.requests.size(), 1u);
        EXPECT_EQ(classifier.requests[0].first, c.classified);
        loop.advance(4);
    }
}

TEST_F(BrowserIntakeTest, APageAnsweringAfterTheFrontChangedRecordsNothing) {
    classifier.verdicts["Example Welcome"] = verdict("Shopping", 0.9);
    showPage(kFirefoxPid, "https://example.com/", "Example");
    front(kFirefoxPid);
    tick();
    front(kEditorPid);
    settle();
    EXPECT_TRUE(verdicts.empty());
    ASSERT_EQ(frontChanges.size(), 1u);
    EXPECT_EQ(frontChanges[0].first, kEditorPid);
}

}  // namespace
}  // namespace lumivex::testing
