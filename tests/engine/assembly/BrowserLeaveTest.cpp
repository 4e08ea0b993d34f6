// Leave and its hold on a browser page, the engine whole on a simulated desktop that sends the
// close-tab key: Leave always takes the page off the screen (its tab, else the page's window);
// a page left in place raises one door per return; a hold closes without a question only the
// page the person left, and a door follows its page.
#include <gtest/gtest.h>

#include <algorithm>

#include "lumivex/model/Intent.h"
#include "support/EngineHarness.h"

namespace lumivex::testing {
namespace {

constexpr std::int32_t kFirefox = 733;
constexpr std::int32_t kEditor = 734;
constexpr std::uint32_t kWindow = 0x1200007;
constexpr std::uint32_t kOtherWindow = 0x1400003;

class BrowserLeave : public ::testing::Test {
  protected:
    BrowserLeave() {
        auto& desktop = h.world.desktop;
        RunningApplication firefox;
        firefox.pid = kFirefox;
        firefox.bundleIdentifier = "firefox-esr";
        firefox.localizedName = "Firefox ESR";
        desktop.workspace->addApplication(firefox);
        RunningApplication editor;
        editor.pid = kEditor;
        editor.bundleIdentifier = "org.example.Editor";
        editor.localizedName = "Editor";
        desktop.workspace->addApplication(editor);
        desktop.workspace->setClosesTabsByKey(true);
        desktop.workspace->setKeyboardFocus(kWindow);
        h.world.intent->setAmbient("Social Media", true);
        h.world.intent->setAmbient("Games & Gaming", true);
    }

    // The browser shows the page `title` at `url` in its window `windowID`, with `tabs` tabs
    // listed on the bus (none: the bus lists no tabs) and `behind` coming to the front as tabs
    // close. The page reads as `category`.
    void show(const std::string& title, const std::string& url, std::optional<int> tabs,
              std::vector<std::string> behind, const std::string& category,
              std::uint32_t windowID = kWindow) {
        using AX = SimulatedAccessibility;
        auto window = AX::element("AXWindow");
        window->set("AXTitle", title);
        if (tabs) {
            auto strip = window->add(AX::element("AXToolbar"));
            auto list = strip->add(AX::element("AXTabGroup"));
            for (int i = 0; i < *tabs; ++i) list->add(AX::element("AXRadioButton"));
        }
        auto page = window->add(AX::element("AXWebArea"));
        page->set("AXURL", AXURL{url});
        page->add(AX::text("AXHeading", "Posts and stories from people you follow today"));
        h.world.desktop.accessibility->setFocusedWindow(kFirefox, window);
        h.world.desktop.workspace->setFrontTab(kFirefox, Workspace::FrontTab{windowID, title});
        h.world.desktop.workspace->setTabsBehind(kFirefox, std::move(behind));
        classifyAs(category);
    }
    void classifyAs(const std::string& category) {
        h.classifier->verdicts.clear();
        h.classifier->defaultVerdict = NativeResult{.label = category,
                                                    .conf = 0.95,
                                                    .confirmed = true,
                                                    .probs = std::nullopt,
                                                    .coarse = std::nullopt};
    }
    void start() {
        h.world.desktop.bringToFront(kFirefox);
        h.engine().start();
        h.engine().beginObservation(linuxCapabilities());
    }
    void advance(TimeInterval seconds) { h.world.loop.advance(seconds); }
    const InterventionContext* choice() const {
        return h.published().interventionPhase.get().choice();
    }
    void leave() {
        h.engine().handleIntervention(InterventionAction::leave(std::nullopt, h.world.loop.now()));
        h.world.loop.runUntilIdle();
    }
    int count(BetaEventKind kind) const {
        return static_cast<int>(std::count_if(h.events.begin(), h.events.end(),
                                              [kind](const auto& e) { return e.kind == kind; }));
    }
    std::size_t keys() const { return h.world.desktop.workspace->closeTabKeysSent().size(); }
    bool firefoxHidden() const {
        for (const auto& app : h.world.desktop.workspace->runningApplications()) {
            if (app.pid == kFirefox) return app.hidden;
        }
        return false;
    }
    bool logged(std::string_view part) const {
        const auto lines = h.world.diagnostics.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
    void unhide() {
        for (auto app : h.world.desktop.workspace->runningApplications()) {
            if (app.pid != kFirefox) continue;
            app.hidden = false;
            h.world.desktop.workspace->addApplication(app);
        }
    }
    // The person goes to another application and comes back to the browser.
    void goAwayAndBack() {
        h.world.desktop.bringToFront(kEditor);
        h.world.desktop.workspace->applicationActivated.emit(kEditor);
        advance(6);
        unhide();
        h.world.desktop.bringToFront(kFirefox);
        h.world.desktop.workspace->applicationActivated.emit(kFirefox);
    }

    struct HeldReturn {
        const char* title;
        const char* url;
        std::optional<int> tabs;
        const char* category;
        // How long the person stays on the docs page before bringing the page's window back:
        // none, it comes back as soon as it went, before a tick has seen it gone.
        double onDocsFor = 15;
    };
    // The browser's other window came up under the door, so Leave hid the page's own window.
    // When the person brings that window back with the page still in it, the hold meets the
    // return as it does with one window: the window is put away again and the hold's door asks.
    void heldPageComesBackFromBehindTheOtherWindow(const HeldReturn& c) {
        auto& workspace = *h.world.desktop.workspace;
        show(c.title, c.url, c.tabs, {}, c.category);
        start();
        advance(20);
        ASSERT_TRUE(choice());

        // The docs window comes up under the door; the door stays over its page.
        workspace.setWindowsBehind(kFirefox, {Workspace::FrontTab{kWindow, c.title}});
        show("Docs", "https://docs.python.org/3/", c.tabs, {}, "Productivity & Tools",
             kOtherWindow);
        advance(4);
        ASSERT_TRUE(choice());
        leave();
        for (int i = 0; i < 100 && !logged("window hidden"); ++i) advance(0.05);
        ASSERT_TRUE(logged("the page's window is behind another window of the browser"));
        ASSERT_EQ(workspace.windowHidden(kFirefox, kWindow), true);
        EXPECT_EQ(keys(), 0u);
        EXPECT_FALSE(choice());

        // Some seconds on the docs page (or none), then the page's window is restored in front.
        if (c.onDocsFor > 0) {
            advance(c.onDocsFor);
            EXPECT_FALSE(choice());
        }
        const int reclosedBefore = count(BetaEventKind::holdReclosed);
        workspace.setWindowsBehind(kFirefox, {Workspace::FrontTab{kOtherWindow, "Docs"}});
        show(c.title, c.url, c.tabs, {}, c.category);
        for (int i = 0; i < 30 && !choice(); ++i) advance(2);
        ASSERT_TRUE(choice()) << "the held page came back and nothing met it";
        EXPECT_TRUE(choice()->heldUntil);
        EXPECT_GT(count(BetaEventKind::holdReclosed), reclosedBefore);
        for (int i = 0; i < 100 && workspace.windowHidden(kFirefox, kWindow) != true; ++i) {
            advance(0.05);
        }
        EXPECT_EQ(workspace.windowHidden(kFirefox, kWindow), true);
        EXPECT_EQ(keys(), 0u);
        // The hold's door waits for its answer.
        advance(30);
        EXPECT_TRUE(choice());
    }

    EngineHarness h;
};

// Where the close-tab key cannot be sent safely (tabs the bus does not list, the window's last
// tab), Leave hides the page's window; where even that is refused, the page stays, and the
// door comes back once per return to it, not every few seconds, with one leave recorded per stay.
TEST_F(BrowserLeave, LeaveWithoutASafeCloseHidesTheBrowserAndComesBackOncePerReturn) {
    struct Case {
        const char* name;
        std::optional<int> tabs;
        const char* why;
    };
    const Case cases[] = {
        {"tabs uncounted", std::nullopt, "the window's tabs cannot be counted"},
        {"the window's last tab", 1, "the page is its window's last tab"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.world.desktop.workspace->setRefusesHide(kFirefox, false);
        show("Feed", "https://www.facebook.com/", c.tabs, {}, "Social Media");
        unhide();
        h.world.desktop.bringToFront(kFirefox);
        advance(20);
        ASSERT_TRUE(choice());
        leave();
        advance(1);
        EXPECT_TRUE(logged(c.why));
        EXPECT_TRUE(logged("leave firefox-esr: no matching tab closed \xE2\x86\x92 window hidden"));
        EXPECT_TRUE(firefoxHidden());
        EXPECT_EQ(keys(), 0u);
        // The hold over, the next case starts afresh.
        h.world.desktop.bringToFront(kEditor);
        h.world.desktop.workspace->applicationActivated.emit(kEditor);
        advance(16 * 60);
        h.world.diagnostics.clear();
    }

    // The browser will not hide: the page stays in front. No door again while the person stays.
    show("Feed", "https://www.facebook.com/", std::nullopt, {}, "Social Media");
    h.world.desktop.workspace->setRefusesHide(kFirefox, true);
    unhide();
    h.world.desktop.bringToFront(kFirefox);
    h.world.desktop.workspace->applicationActivated.emit(kFirefox);
    advance(20);
    ASSERT_TRUE(choice());
    const int leftBefore = count(BetaEventKind::leftTarget);
    const int reclosedBefore = count(BetaEventKind::holdReclosed);
    leave();
    advance(5);
    EXPECT_TRUE(logged("hide unavailable; target was not closed"));
    for (int i = 0; i < 50; ++i) {
        advance(2);
        EXPECT_FALSE(choice()) << "a door again after " << 2 * (i + 1) << " s on the same page";
        if (choice()) break;
    }
    EXPECT_EQ(count(BetaEventKind::leftTarget), leftBefore + 1);
    EXPECT_EQ(count(BetaEventKind::holdReclosed), reclosedBefore);

    // Back on the page after another application: one door for this return.
    goAwayAndBack();
    advance(10);
    ASSERT_TRUE(choice());
    EXPECT_TRUE(choice()->heldUntil);
    leave();
    for (int i = 0; i < 30; ++i) advance(2);
    EXPECT_FALSE(choice());
    EXPECT_EQ(count(BetaEventKind::leftTarget), leftBefore + 2);
}

// Back on a page Leave hid during its hold: the hold puts the window away again, and the door
// that comes with it is not drawn while the window is going; once it is put away the door is
// drawn, about the page put away on purpose, and waits for its answer (the overlay asks when the
// door's presenter takes the new phase, and again while it waits).
TEST_F(BrowserLeave, TheHoldsDoorIsDrawnOnceItsWindowIsPutAwayAgainAndWaits) {
    show("Feed", "https://www.facebook.com/", std::nullopt, {}, "Social Media");
    start();
    advance(20);
    ASSERT_TRUE(choice());
    leave();
    advance(1);
    ASSERT_TRUE(firefoxHidden());

    int heldDoors = 0;
    int drawnWhileGoing = 0;
    const auto asked =
        h.published().interventionPhase.subscribeDidChange([&](const InterventionPhase& phase) {
            const auto* door = phase.choice();
            if (!door || !door->heldUntil) return;
            ++heldDoors;
            // The door's presenter acts on a new phase one loop turn later.
            h.world.loop.post([&] {
                if (choice() && !firefoxHidden() && h.engine().ladder().mayPresentDoor(false)) {
                    ++drawnWhileGoing;
                }
            });
        });
    goAwayAndBack();
    for (int i = 0; i < 200 && !heldDoors; ++i) advance(0.05);
    ASSERT_EQ(heldDoors, 1);
    bool drawn = false;
    for (int i = 0; i < 100 && choice(); ++i) {
        const bool may = h.engine().ladder().mayPresentDoor(drawn);
        if (may && !firefoxHidden()) ++drawnWhileGoing;
        drawn = drawn || may;
        advance(0.05);
    }
    EXPECT_EQ(drawnWhileGoing, 0) << "the door was drawable over the window the hold hid again";
    EXPECT_TRUE(firefoxHidden());
    EXPECT_TRUE(drawn) << "the hold's door is drawn once its window is put away";
    EXPECT_TRUE(choice()) << "the hold's door waits for its answer";
    EXPECT_GE(count(BetaEventKind::holdReclosed), 1);
}

TEST_F(BrowserLeave, AHeldPageHiddenBehindTheOtherWindowIsMetWhenItComesBack) {
    heldPageComesBackFromBehindTheOtherWindow(
        {"Feed", "https://www.facebook.com/", std::nullopt, "Social Media"});
}

TEST_F(BrowserLeave, AHeldPageHiddenBehindTheOtherWindowIsMetWhenItComesBackAtOnce) {
    heldPageComesBackFromBehindTheOtherWindow(
        {"Feed", "https://www.facebook.com/", std::nullopt, "Social Media", 0});
}

TEST_F(BrowserLeave, AHeldSiteRulePageHiddenBehindTheOtherWindowIsMetWhenItComesBack) {
    h.world.intent->addBlockedDomain("youtube.com", h.world.intent->activeModeID());
    h.world.intent->setAmbient("Movies & TV", true);
    heldPageComesBackFromBehindTheOtherWindow({"Cat video - YouTube",
                                               "https://www.youtube.com/watch?v=abc", std::nullopt,
                                               "Movies & TV"});
}

// A window Leave hid, brought back with the page it showed, is put away again at the next tick
// with the hold's door, without waiting for a read of it: here the page would now read as
// nothing guarded. The same window showing another page, or another window with the page's
// title, is left to the reads.
TEST_F(BrowserLeave, AWindowLeaveHidIsPutAwayAgainAtTheNextTickWithoutARead) {
    auto& workspace = *h.world.desktop.workspace;
    struct Case {
        const char* name;
        std::uint32_t window;
        const char* title;
        bool reclosed;
    };
    const Case cases[] = {
        {"the window with the page it showed", kWindow, "Feed", true},
        {"the window showing another page", kWindow, "Docs", false},
        {"another window with the page's title", kOtherWindow, "Feed", false},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show("Feed", "https://www.facebook.com/", std::nullopt, {}, "Social Media");
        unhide();
        h.world.desktop.bringToFront(kFirefox);
        h.world.desktop.workspace->applicationActivated.emit(kFirefox);
        for (int i = 0; i < 15 && !choice(); ++i) advance(2);
        ASSERT_TRUE(choice());
        leave();
        for (int i = 0; i < 100 && !logged("window hidden"); ++i) advance(0.05);
        ASSERT_EQ(workspace.windowHidden(kFirefox, kWindow), true);
        advance(30);

        // Reads of the page find nothing guarded now: only the hold can meet the return.
        classifyAs("Other");
        const int reclosedBefore = count(BetaEventKind::holdReclosed);
        unhide();
        h.world.desktop.bringToFront(kFirefox);
        workspace.setFrontTab(kFirefox, Workspace::FrontTab{c.window, c.title});
        const auto hiddenBefore = workspace.hiddenWindows().size();
        h.world.desktop.workspace->applicationActivated.emit(kFirefox);
        const Date shown = h.world.loop.now();
        for (int i = 0; i < 60 && count(BetaEventKind::holdReclosed) == reclosedBefore; ++i) {
            advance(0.05);
        }
        if (!c.reclosed) {
            advance(20);
            EXPECT_EQ(count(BetaEventKind::holdReclosed), reclosedBefore);
            EXPECT_EQ(workspace.hiddenWindows().size(), hiddenBefore);
            EXPECT_FALSE(choice());
        } else {
            ASSERT_GT(count(BetaEventKind::holdReclosed), reclosedBefore);
            // The next tick, at most one interval after the window came back.
            EXPECT_LE(h.world.loop.now() - shown, h.engine().published().interval.get() + 0.05);
            for (int i = 0; i < 100 && workspace.windowHidden(kFirefox, kWindow) != true; ++i) {
                advance(0.05);
            }
            EXPECT_EQ(workspace.windowHidden(kFirefox, kWindow), true);
            ASSERT_TRUE(choice());
            EXPECT_TRUE(choice()->heldUntil);
            EXPECT_TRUE(
                logged("hold: Social Media is shown again in the window Leave put it away"));
            leave();
        }
        // The hold over, the next case starts afresh.
        h.world.desktop.bringToFront(kEditor);
        h.world.desktop.workspace->applicationActivated.emit(kEditor);
        advance(16 * 60);
        h.world.diagnostics.clear();
    }
}

// Every end of a door writes its reason: a door the person stayed away from for ten minutes is
// discharged with a line that says so; an answer writes the answer.
TEST_F(BrowserLeave, EveryEndOfADoorWritesItsReason) {
    show("Feed", "https://www.facebook.com/", 3, {}, "Social Media");
    start();
    advance(20);
    ASSERT_TRUE(choice());
    h.world.desktop.bringToFront(kEditor);
    h.world.desktop.workspace->applicationActivated.emit(kEditor);
    classifyAs("Other");
    for (int i = 0; i < 400 && choice(); ++i) advance(2);
    EXPECT_FALSE(choice());
    EXPECT_TRUE(
        logged("door ended: Social Media \xE2\x80\x94 discharged: its target was not in "
               "front for 10 minutes"));

    h.world.desktop.bringToFront(kFirefox);
    h.world.desktop.workspace->applicationActivated.emit(kFirefox);
    classifyAs("Social Media");
    for (int i = 0; i < 15 && !choice(); ++i) advance(2);
    ASSERT_TRUE(choice());
    leave();
    EXPECT_TRUE(logged("door answered: Social Media \xE2\x80\x94 Leave"));
}

// During a hold, only the page the person left is closed without a question; another page read
// in the held category gets the door first and closes only on the person's answer.
TEST_F(BrowserLeave, AHoldClosesOnlyThePageThePersonLeft) {
    show("Feed", "https://www.facebook.com/", 4, {"Games", "Feed", "Docs"}, "Social Media");
    // As the key closes each tab, the next one shows, on the bus too.
    std::vector<std::pair<std::string, std::string>> next = {
        {"Games", "https://www.reddit.com/r/gaming/"},
        {"Feed", "https://www.facebook.com/"},
        {"Docs", "https://docs.python.org/3/"}};
    h.world.desktop.workspace->setCloseTabKeyObserver([&](std::int32_t, std::uint32_t) {
        if (next.empty()) return;
        const auto [title, url] = next.front();
        next.erase(next.begin());
        std::vector<std::string> behind;
        for (const auto& page : next) behind.push_back(page.first);
        show(title, url, static_cast<int>(next.size()) + 1, behind, "Social Media");
    });
    start();
    advance(20);
    ASSERT_TRUE(choice());
    leave();
    advance(1);
    ASSERT_EQ(keys(), 1u);

    // The next tab, another site read in the held category: the door asks first, no key.
    advance(20);
    ASSERT_TRUE(choice());
    EXPECT_TRUE(choice()->heldUntil);
    EXPECT_EQ(keys(), 1u);
    EXPECT_TRUE(logged("is held, but this page is not one the person left"));
    advance(10);
    EXPECT_EQ(keys(), 1u);
    // The person's answer closes it.
    leave();
    advance(1);
    EXPECT_EQ(keys(), 2u);

    // The page left first comes back to the front: closed without a question.
    advance(20);
    EXPECT_EQ(keys(), 3u);
    EXPECT_GE(count(BetaEventKind::holdReclosed), 1);
    h.world.desktop.workspace->setCloseTabKeyObserver(nullptr);
}

// A door follows its page: the person closes the guarded tab behind the door; the door ends and
// the page in front is judged on its own.
TEST_F(BrowserLeave, ADoorEndsWhenItsPageIsNoLongerShown) {
    show("Feed", "https://www.facebook.com/", 3, {}, "Social Media");
    start();
    advance(20);
    ASSERT_TRUE(choice());

    // The tab closes behind the door; a work page is in front.
    show("Docs", "https://docs.python.org/3/", 2, {}, "Productivity & Tools");
    advance(4);
    EXPECT_FALSE(choice());
    EXPECT_TRUE(logged("door ended: Social Media"));

    // Another guarded page comes to the front later: its own door.
    show("Play", "https://www.reddit.com/r/gaming/", 2, {}, "Games & Gaming");
    advance(20);
    ASSERT_TRUE(choice());
    EXPECT_EQ(choice()->target.presentationLabel, "Games & Gaming");
}

}  // namespace
}  // namespace lumivex::testing
