// Leave on the simulated desktop: refusals and repeats, closing the guarded page's tab with the
// close-tab key or holding the site, hiding an application with its full-screen settling and
// retries, and every diagnostics line.
#include <gtest/gtest.h>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

constexpr std::int32_t kFirefoxPid = 4242;
constexpr const char* kFirefox = "firefox-esr";
constexpr const char* kGame = "com.example.game";
const Workspace::FrontTab kPage{0x1200007, "X \xE2\x80\x94 Firefox"};

class LeaveTest : public ::testing::Test {
  protected:
    LeaveTest() {
        desktop.addApplication(kFirefoxPid, kFirefox, "Firefox ESR");
        desktop.addApplication(77, kGame, "Game");
        desktop.addApplication(1000, "lumivex", "Lumivex");
    }

    void perform(LeaveRequest request) {
        performer.performLeave(request);
        loop.runUntilIdle();
    }
    // A door on a page in Firefox's window `kPageWindow`, as the door recorded it at the raise
    // (no window without a process).
    LeaveRequest site(std::optional<std::string> host, std::set<std::string> observed = {},
                      std::optional<std::int32_t> pid = kFirefoxPid) const {
        return {std::string(kFirefox),
                std::string("Firefox ESR"),
                std::move(host),
                pid,
                std::move(observed),
                false,
                pid ? std::optional(kPage) : std::nullopt};
    }
    LeaveRequest app(std::optional<std::string> bundle, std::optional<std::string> name,
                     std::optional<std::int32_t> pid = std::nullopt) const {
        return {std::move(bundle), std::move(name), std::nullopt, pid, {}, false};
    }
    bool hidden(std::int32_t pid) const {
        for (const auto& a : desktop.workspace->runningApplications()) {
            if (a.pid == pid) return a.hidden;
        }
        return false;
    }
    void show(std::int32_t pid) {
        for (auto a : desktop.workspace->runningApplications()) {
            if (a.pid == pid) {
                a.hidden = false;
                desktop.workspace->addApplication(a);
            }
        }
    }
    // The application's focused window, in full screen or not.
    void setFullScreen(std::int32_t pid, bool on) {
        auto window = SimulatedAccessibility::element("AXWindow");
        window->set("AXFullScreen", on);
        desktop.accessibility->setFocusedWindow(pid, window);
    }
    std::vector<std::string> lines() const { return log.lines(); }
    // A browser window on the accessibility bus: its tab list with `tabs` tabs, a background
    // tab's document (which gives no address) and the showing document at `url`.
    void browserOnBus(std::int32_t pid, const std::string& title, int tabs,
                      const std::string& url) {
        auto window = SimulatedAccessibility::element("AXWindow");
        window->set("AXTitle", title);
        auto strip = window->add(SimulatedAccessibility::element("AXToolbar"));
        auto list = strip->add(SimulatedAccessibility::element("AXTabGroup"));
        for (int i = 0; i < tabs; ++i) list->add(SimulatedAccessibility::element("AXRadioButton"));
        window->add(SimulatedAccessibility::element("AXWebArea"));
        auto showing = window->add(SimulatedAccessibility::element("AXWebArea"));
        if (!url.empty()) showing->set("AXURL", AXURL{url});
        desktop.accessibility->setFocusedWindow(pid, window);
    }

    ManualLoop loop;
    SimulatedDesktop desktop{loop};
    MemoryLog log;
    LeaveDesktop leaveDesktop{{*desktop.workspace, *desktop.accessibility, loop,
                               std::make_shared<LoopWorkQueue>(loop, "lumivex.leave"), log,
                               std::string("lumivex"), 0, 0}};
    DesktopLeavePerformer performer{{leaveDesktop, log, [this] { return loop.now(); }}};
};

TEST_F(LeaveTest, SystemScreensAndThisAppAreRefusedWithoutBeingRecorded) {
    // A new performer has carried out no Leave.
    EXPECT_EQ(performer.lastLeaveAt(), Date::distantPast());
    EXPECT_FALSE(performer.lastLeaveBundle());
    struct Case {
        LeaveRequest request;
        std::string line;
    };
    const Case cases[] = {
        // Lock screens, password prompts and the session's own interface, by desktop file id.
        {app("light-locker", "Light Locker"), "leave: refused system UI target light-locker"},
        {app("org.kde.polkit-kde-authentication-agent-1", "PolicyKit1 KDE Agent"),
         "leave: refused system UI target org.kde.polkit-kde-authentication-agent-1"},
        {app("org.gnome.Settings", "Settings"),
         "leave: refused system UI target org.gnome.Settings"},
        {app("org.kde.plasmashell", "Plasma"),
         "leave: refused system UI target org.kde.plasmashell"},
        // Without an entry, by the window's class or the process name (cut to 15 bytes).
        {app(std::nullopt, "Xfce4-panel"), "leave: refused system UI target Xfce4-panel"},
        {app(std::nullopt, "polkit-gnome-au"), "leave: refused system UI target polkit-gnome-au"},
        {app(std::nullopt, "i3lock"), "leave: refused system UI target i3lock"},
        {app(std::nullopt, "openbox"), "leave: refused system UI target openbox"},
        {app("lumivex", "Lumivex"), "leave: refused self-target \xE2\x80\x94 anchor was Lumivex"},
        {app(std::nullopt, "lumivex"),
         "leave: refused self-target \xE2\x80\x94 anchor was Lumivex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        perform(c.request);
        EXPECT_EQ(lines().back(), c.line);
        EXPECT_EQ(performer.lastLeaveAt(), Date::distantPast());
        EXPECT_FALSE(performer.lastLeaveBundle());
    }
    EXPECT_EQ(lines().size(), std::size(cases));
    EXPECT_FALSE(hidden(1000));
}

TEST_F(LeaveTest, ARepeatWithinTwoSecondsIsLeftToTheFirst) {
    perform(app(kGame, "Game"));
    show(77);
    loop.advance(1.9);
    perform(app(kGame, "Game"));
    EXPECT_EQ(lines().back(),
              "leave com.example.game: deduped \xE2\x80\x94 a chain already owns this leave");
    EXPECT_FALSE(hidden(77));

    // Another application is not a repeat.
    desktop.addApplication(78, "com.example.other", "Other");
    perform(app("com.example.other", "Other"));
    EXPECT_EQ(lines().back(), "leave com.example.other: app hidden");

    loop.advance(2.0);
    perform(app("com.example.other", "Other"));
    EXPECT_EQ(lines().back(), "leave com.example.other: app hidden");
    EXPECT_EQ(performer.lastLeaveBundle(), std::optional<std::string>("com.example.other"));
    EXPECT_EQ(performer.lastLeaveAt(), loop.now());
}

TEST_F(LeaveTest, ANameAloneHidesOnlyTheOneApplicationWithIt) {
    // A browser's name gains no identifier: without one, the request is no site Leave, and the
    // one application that has the name is hidden.
    LeaveRequest byName = site("example.com");
    byName.bundleIdentifier.reset();
    perform(byName);
    EXPECT_TRUE(hidden(kFirefoxPid));
    EXPECT_EQ(lines().back(), "leave Firefox ESR: app hidden");

    // Any other name likewise; a shared name hides nothing.
    loop.advance(3);
    perform(app(std::nullopt, "Game"));
    EXPECT_TRUE(hidden(77));
    EXPECT_EQ(lines().back(), "leave Game: app hidden");
    desktop.addApplication(80, "com.example.notes.a", "Notes");
    desktop.addApplication(81, "com.example.notes.b", "Notes");
    loop.advance(3);
    perform(app(std::nullopt, "Notes"));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{lines()[0], "leave Game: app hidden",
                                        "leave: hide found no running target for Notes",
                                        "leave Notes: hide unavailable; target was not closed"}));
}

// Without a safe close of its tab, a site Leave still leaves: the browser window that showed the
// page is hidden, and the result says no tab was closed; where that window is not known, is gone,
// or will not hide, nothing is hidden and the lines say so. A door about the browser itself (an
// exact app rule) hides the browser as an application.
TEST_F(LeaveTest, WithoutTheKeyASiteLeaveHidesThePagesWindow) {
    struct Case {
        const char* name;
        bool keys;  // the desktop sends the close-tab key
        bool window;
        LeaveRequest request;
        std::vector<std::string> lines;
        bool hides;
        bool refuses = false;  // the browser will not hide
    };
    const std::string dash = " \xE2\x80\x94 ";
    const std::string held = "leave firefox-esr: no matching tab closed \xE2\x86\x92 window hidden";
    const std::string notHidden =
        "leave firefox-esr: no matching tab closed \xE2\x86\x92 hide unavailable; target was not "
        "closed";
    LeaveRequest appRule = site("x.com");
    appRule.targetIsAnApp = true;
    const Case cases[] = {
        {"no keys on this desktop",
         false,
         true,
         site("x.com"),
         {"leave: no close-tab key sent" + dash + "this desktop cannot send keys", held},
         true},
        {"observed hosts only",
         false,
         true,
         site(std::nullopt, {"y.com"}),
         {"leave: no close-tab key sent" + dash + "this desktop cannot send keys", held},
         true},
        {"no process bound",
         true,
         true,
         site("x.com", {"y.com"}, std::nullopt),
         {"leave: no close-tab key sent" + dash + "the observation bound no Firefox process",
          "leave: no window hidden" + dash + "the window that showed the page is not known",
          notHidden},
         false},
        {"no window of the browser",
         true,
         false,
         site("x.com"),
         {"leave: no close-tab key sent" + dash + "no window of the process (no window)",
          "leave: no window hidden" + dash +
              "the window that showed the page is gone or shows another page",
          notHidden},
         false},
        {"an app rule on the browser",
         false,
         true,
         appRule,
         {"leave firefox-esr: app hidden"},
         true},
        {"an app rule, with keys", true, true, appRule, {"leave firefox-esr: app hidden"}, true},
        {"no host at all",
         false,
         true,
         site(std::nullopt),
         {"leave: no close-tab key sent" + dash + "this desktop cannot send keys", held},
         true},
        {"the browser refuses to hide",
         false,
         true,
         site("x.com"),
         {"leave: no close-tab key sent" + dash + "this desktop cannot send keys",
          "leave: hide of the page's window gave up after 3s" + dash +
              "still visible, last request refused",
          notHidden},
         false,
         true},
    };
    desktop.accessibility->setTrusted(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(kFirefoxPid);
        desktop.workspace->setRefusesHide(kFirefoxPid, c.refuses);
        desktop.workspace->setClosesTabsByKey(c.keys);
        desktop.workspace->setFrontTab(kFirefoxPid, c.window ? std::optional(kPage) : std::nullopt);
        loop.advance(3);
        const auto before = lines().size();
        perform(c.request);
        loop.advance(4);
        const auto all = lines();
        EXPECT_EQ(
            std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            c.lines);
        EXPECT_EQ(hidden(kFirefoxPid), c.hides);
        EXPECT_TRUE(desktop.workspace->closeTabKeysSent().empty());
    }
}

// Under a window manager slow to hide, Leave reports the page's window hidden only once it has
// seen it off the screen: a hide asked for and not carried out yet is asked again, and one never
// carried out ends as not hidden.
TEST_F(LeaveTest, APagesWindowIsReportedHiddenOnlyOnceSeenOffTheScreen) {
    const std::string dash = " \xE2\x80\x94 ";
    const std::string held = "leave firefox-esr: no matching tab closed \xE2\x86\x92 window hidden";
    desktop.accessibility->setTrusted(false);
    desktop.workspace->setClosesTabsByKey(false);
    for (const int atAsk : {3, 0}) {
        SCOPED_TRACE(atAsk);
        loop.advance(3);
        show(kFirefoxPid);
        desktop.workspace->setFrontTab(kFirefoxPid, kPage);
        desktop.workspace->setHidesWindowAtAsk(kFirefoxPid, atAsk);
        const auto before = lines().size();
        perform(site("x.com"));
        // Asked once and still showing: nothing is reported yet.
        EXPECT_EQ(lines().size(), before + 1);  // the line that no key was sent
        EXPECT_EQ(desktop.workspace->windowHidden(kFirefoxPid, kPage.window), false);
        loop.advance(LeaveDesktop::kCheckInterval);
        loop.runUntilIdle();
        EXPECT_EQ(lines().size(), before + 1);
        for (int i = 0; i < LeaveDesktop::kRetries; ++i) {
            loop.advance(LeaveDesktop::kCheckInterval);
            loop.runUntilIdle();
        }
        const auto all = lines();
        ASSERT_GT(all.size(), before + 1);
        if (atAsk > 0) {
            EXPECT_EQ(all.back(), held);
            EXPECT_EQ(desktop.workspace->windowHidden(kFirefoxPid, kPage.window), true);
        } else {
            EXPECT_EQ(all[all.size() - 2], "leave: hide of the page's window gave up after 3s" +
                                               dash + "still visible, last request asked");
            EXPECT_EQ(all.back(),
                      "leave firefox-esr: no matching tab closed \xE2\x86\x92 hide unavailable; "
                      "target was not closed");
            EXPECT_EQ(desktop.workspace->windowHidden(kFirefoxPid, kPage.window), false);
        }
    }
}

// A browser with a second window (the work in it): a Leave, or a hold's re-close, that hides the
// guarded page hides the window that showed it and no other; the browser stays up, its other
// window shown. A window that shows another page by the time of the hide is left alone.
TEST_F(LeaveTest, HidingAPageTakesOnlyItsOwnWindowOfTheBrowser) {
    const Workspace::FrontTab sports{0x1200007, "ESPN \xE2\x80\x94 Mozilla Firefox"};
    const Workspace::FrontTab work{0x1400003, "Docs \xE2\x80\x94 Mozilla Firefox"};
    const LeaveRequest onSports{std::string(kFirefox),
                                std::string("Firefox ESR"),
                                std::string("espn.com"),
                                kFirefoxPid,
                                {},
                                false,
                                sports};
    struct Case {
        const char* name;
        bool keys;                // the desktop sends the close-tab key
        std::string titleAtHide;  // the sports window's title when Leave hides it
        std::string last;
    };
    const std::string hiddenLine =
        "leave firefox-esr: no matching tab closed \xE2\x86\x92 window hidden";
    const Case cases[] = {
        {"its window's last tab", true, sports.title, hiddenLine},
        {"a desktop without keys", false, sports.title, hiddenLine},
        {"the window shows another page now", false, "Shop \xE2\x80\x94 Mozilla Firefox",
         "leave firefox-esr: no matching tab closed \xE2\x86\x92 hide unavailable; target was "
         "not closed"},
    };
    desktop.accessibility->setTrusted(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.advance(3);
        show(kFirefoxPid);
        desktop.workspace->setClosesTabsByKey(c.keys);
        desktop.workspace->setFrontTab(kFirefoxPid,
                                       Workspace::FrontTab{sports.window, c.titleAtHide});
        desktop.workspace->setWindowsBehind(kFirefoxPid, {work});
        browserOnBus(kFirefoxPid, c.titleAtHide, 1, "https://www.espn.com/");
        const auto hiddenBefore = desktop.workspace->hiddenWindows().size();
        perform(onSports);
        loop.advance(4);
        EXPECT_EQ(lines().back(), c.last);
        const bool hides = c.last == hiddenLine;
        EXPECT_EQ(desktop.workspace->hiddenWindows().size(), hiddenBefore + (hides ? 1 : 0));
        if (hides) {
            EXPECT_EQ(desktop.workspace->hiddenWindows().back(), sports.window);
        }
        EXPECT_EQ(desktop.workspace->windowHidden(kFirefoxPid, work.window), false)
            << "the work window stays";
        EXPECT_FALSE(hidden(kFirefoxPid)) << "the browser itself is not hidden";
        EXPECT_TRUE(desktop.workspace->closeTabKeysSent().empty());
    }
}

// A browser gets its close-tab key where the desktop can send it: only while the page that raised
// the door is still in front, in a window with other tabs, holding the keyboard with nobody else
// grabbing it; a closure is reported only once seen.
TEST_F(LeaveTest, ABrowserGetsItsCloseTabKeyOnlyOnTheGuardedPage) {
    const char* firefox = "firefox-esr";
    constexpr std::int32_t kFirefox = 91;
    constexpr std::uint32_t kWindow = 0x1200007;
    desktop.addApplication(kFirefox, firefox, "Firefox ESR");
    desktop.workspace->setClosesTabsByKey(true);
    const std::string feed = "Feed \xE2\x80\x94 Mozilla Firefox";
    const std::string docs = "Docs \xE2\x80\x94 Mozilla Firefox";
    const Workspace::FrontTab raised{kWindow, feed};
    const std::string tabClosed = "leave firefox-esr: tab closed by its close-tab key";
    const std::string windowHidden =
        "leave firefox-esr: no matching tab closed \xE2\x86\x92 window hidden";
    const std::string notSafe =
        "leave firefox-esr: no tab closed \xE2\x80\x94 the page was not in front to be left "
        "safely";
    const std::string notSeen = "leave firefox-esr: no tab closed \xE2\x80\x94 no closing was seen";
    const std::string noKey = "leave: no close-tab key sent \xE2\x80\x94 ";
    struct Case {
        const char* name;
        std::optional<std::string> host;  // of the page at the raise
        std::string titleNow;
        std::optional<std::string> busURL;  // the showing document's address; none: off the bus
        int tabs;                           // the window's tabs on the bus
        std::vector<std::string> behind;    // the tabs behind the front one
        std::uint32_t focus;                // the window holding the keyboard
        bool grabbed;
        bool sent;
        std::string why;  // the diagnostics line before the result, from its start
        std::string last;
    };
    const std::vector<Case> cases = {
        {"several tabs, same site",
         "feed.example",
         feed,
         "https://m.feed.example/home",
         3,
         {docs},
         kWindow,
         false,
         true,
         "leave: sent Firefox its close-tab key; seen: title \"" + feed +
             "\", host m.feed.example, 3 tabs; the title went from \"" + feed + "\" to \"" + docs +
             "\"",
         tabClosed},
        {"no host at the raise: the same title",
         std::nullopt,
         feed,
         "about:blank",
         2,
         {docs},
         kWindow,
         false,
         true,
         "leave: sent Firefox its close-tab key; seen:",
         tabClosed},
        {"the page moved to another site under the door",
         "feed.example",
         docs,
         "https://docs.example.org/",
         3,
         {},
         kWindow,
         false,
         false,
         noKey + "the browser shows another page than the one left",
         notSafe},
        {"no host at the raise: another title now",
         std::nullopt,
         docs,
         "about:blank",
         3,
         {},
         kWindow,
         false,
         false,
         noKey + "the browser shows another page than the one left",
         notSafe},
        {"the window's last tab",
         "feed.example",
         feed,
         "https://feed.example/",
         1,
         {},
         kWindow,
         false,
         false,
         noKey + "the page is its window's last tab",
         windowHidden},
        {"off the bus the tabs cannot be counted",
         "feed.example",
         feed,
         std::nullopt,
         0,
         {},
         kWindow,
         false,
         false,
         noKey + "the window's tabs cannot be counted",
         windowHidden},
        {"another window holds the keyboard",
         "feed.example",
         feed,
         "https://feed.example/",
         3,
         {docs},
         0x3400001,
         false,
         false,
         noKey + "the browser window does not hold the keyboard focus",
         notSafe},
        {"another program grabs the keyboard",
         "feed.example",
         feed,
         "https://feed.example/",
         3,
         {docs},
         kWindow,
         true,
         false,
         noKey + "another program holds the keyboard",
         notSafe},
        {"sent, but nothing seen to close",
         "feed.example",
         feed,
         "https://feed.example/",
         3,
         {feed},
         kWindow,
         false,
         true,
         "leave: sent Firefox its close-tab key; no closing seen",
         notSeen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(kFirefox);
        desktop.workspace->setFrontTab(kFirefox, Workspace::FrontTab{kWindow, c.titleNow});
        desktop.workspace->setTabsBehind(kFirefox, c.behind);
        desktop.workspace->setKeyboardFocus(c.focus);
        desktop.workspace->setKeyboardGrabbed(c.grabbed);
        desktop.accessibility->setTrusted(c.busURL.has_value());
        browserOnBus(kFirefox, c.titleNow, c.tabs, c.busURL.value_or(""));
        const auto before = desktop.workspace->closeTabKeysSent().size();
        LeaveRequest request{
            std::string(firefox), std::string("Firefox ESR"), c.host, kFirefox, {}, false, raised};
        perform(request);
        EXPECT_EQ(desktop.workspace->closeTabKeysSent().size(), before + (c.sent ? 1 : 0));
        ASSERT_GE(lines().size(), 2u);
        EXPECT_EQ(lines()[lines().size() - 2].substr(0, c.why.size()), c.why);
        EXPECT_EQ(lines().back(), c.last);
        loop.advance(3);
    }

    // After the key, another of the browser's windows comes to the front: that tells nothing
    // of the tab, so no closing is reported.
    show(kFirefox);
    desktop.workspace->setFrontTab(kFirefox, raised);
    desktop.workspace->setTabsBehind(kFirefox, {feed});
    desktop.workspace->setKeyboardFocus(kWindow);
    desktop.workspace->setKeyboardGrabbed(false);
    desktop.accessibility->setTrusted(true);
    browserOnBus(kFirefox, feed, 3, "https://feed.example/");
    desktop.workspace->setCloseTabKeyObserver([&](std::int32_t pid, std::uint32_t) {
        desktop.workspace->setFrontTab(pid, Workspace::FrontTab{0x1300009, docs});
    });
    perform({std::string(firefox),
             std::string("Firefox ESR"),
             std::string("feed.example"),
             kFirefox,
             {},
             false,
             raised});
    desktop.workspace->setCloseTabKeyObserver(nullptr);
    ASSERT_GE(lines().size(), 2u);
    EXPECT_NE(lines()[lines().size() - 2].find(
                  "no closing seen (title \"" + feed +
                  "\", host feed.example, 3 tabs; another of its windows came to the front)"),
              std::string::npos)
        << lines()[lines().size() - 2];
    EXPECT_EQ(lines().back(), notSeen);
    loop.advance(3);

    // The browser has no window left: Leave goes on as without the key, and finds no window of
    // the page to hide.
    desktop.workspace->setFrontTab(kFirefox, std::nullopt);
    show(kFirefox);
    perform({std::string(firefox),
             std::string("Firefox ESR"),
             std::nullopt,
             kFirefox,
             {},
             false,
             raised});
    EXPECT_EQ(lines().back(),
              "leave firefox-esr: no matching tab closed \xE2\x86\x92 hide unavailable; target "
              "was not closed");
    EXPECT_FALSE(hidden(kFirefox));
    loop.advance(3);

    // An exact app rule on the browser hides it, as before.
    desktop.workspace->setFrontTab(kFirefox, raised);
    show(kFirefox);
    const auto before = desktop.workspace->closeTabKeysSent().size();
    perform({std::string(firefox),
             std::string("Firefox ESR"),
             std::nullopt,
             kFirefox,
             {},
             true,
             raised});
    EXPECT_EQ(desktop.workspace->closeTabKeysSent().size(), before);
    EXPECT_TRUE(hidden(kFirefox));
}

// The window-system and bus calls of a Leave run on the Leave queue, never within the call.
TEST_F(LeaveTest, TheKeyGoesOutOnlyWhenTheLeaveQueueRuns) {
    constexpr std::uint32_t kWindow = 0x1200007;
    const std::string feed = "Feed \xE2\x80\x94 Mozilla Firefox";
    desktop.workspace->setClosesTabsByKey(true);
    desktop.workspace->setFrontTab(kFirefoxPid, Workspace::FrontTab{kWindow, feed});
    desktop.workspace->setTabsBehind(kFirefoxPid, {"Docs \xE2\x80\x94 Mozilla Firefox"});
    desktop.workspace->setKeyboardFocus(kWindow);
    browserOnBus(kFirefoxPid, feed, 2, "https://feed.example/");
    LeaveRequest request = site("feed.example");
    request.page = Workspace::FrontTab{kWindow, feed};
    performer.performLeave(request);
    EXPECT_TRUE(desktop.workspace->closeTabKeysSent().empty());
    EXPECT_TRUE(lines().empty());
    loop.runUntilIdle();
    EXPECT_EQ(desktop.workspace->closeTabKeysSent().size(), 1u);
    EXPECT_EQ(lines().back(), "leave firefox-esr: tab closed by its close-tab key");
    EXPECT_FALSE(hidden(kFirefoxPid));
}

TEST_F(LeaveTest, AFullScreenApplicationThatComesBackIsHiddenAgain) {
    setFullScreen(77, true);
    performer.performLeave(app(kGame, "Game"));
    loop.runUntilIdle();
    EXPECT_TRUE(hidden(77));
    // The system shows it again twice as its full-screen exit ends.
    loop.postAfter(0.1, [this] { show(77); });
    loop.postAfter(0.3, [this] { show(77); });
    loop.advance(1.75);
    EXPECT_TRUE(lines().empty());  // still settling
    loop.advance(0.25);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "leave: com.example.game came back as its fullscreen exit ended; "
                           "hidden again (2x)",
                           "leave com.example.game: app hidden"}));
    EXPECT_TRUE(hidden(77));
}

TEST_F(LeaveTest, AFullScreenApplicationThatStaysHiddenSettlesQuietly) {
    setFullScreen(77, true);
    performer.performLeave(app(kGame, "Game"));
    loop.advance(1.0);
    EXPECT_TRUE(lines().empty());
    loop.advance(0.25);
    EXPECT_EQ(lines(), std::vector<std::string>{"leave com.example.game: app hidden"});
}

TEST_F(LeaveTest, AHideThatWillNotHoldGivesUp) {
    setFullScreen(77, true);
    performer.performLeave(app(kGame, "Game"));
    loop.runUntilIdle();
    auto keepShowing = loop.repeat(0.1, 0, [this] { show(77); });
    loop.advance(10);
    keepShowing.cancel();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0],
              "leave: hide of com.example.game would not hold through its fullscreen exit "
              "\xE2\x80\x94 still visible=0, re-hidden 16x, hide() said false 0x");
    EXPECT_EQ(lines()[1], "leave com.example.game: hide unavailable; target was not closed");
}

TEST_F(LeaveTest, AnApplicationThatNeverHidesIsRetriedForThreeSeconds) {
    desktop.workspace->setRefusesHide(77, true);
    desktop.accessibility->setTrusted(false);
    performer.performLeave(app(kGame, "Game"));
    loop.advance(2.75);
    EXPECT_TRUE(lines().empty());
    loop.advance(0.25);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "leave: hide gave up on com.example.game after 3s \xE2\x80\x94 "
                           "targets=1, still visible=1, hide() said false 14x, fullscreen "
                           "exit=not taken, ax trusted=false",
                           "leave com.example.game: hide unavailable; target was not closed"}));

    // With Accessibility, the full-screen exit is tried once before the retries.
    loop.advance(2);
    desktop.accessibility->setTrusted(true);
    setFullScreen(77, false);
    performer.performLeave(app(kGame, "Game"));
    loop.advance(3);
    EXPECT_NE(lines()[2].find("fullscreen exit=accepted, ax trusted=true"), std::string::npos);
}

TEST_F(LeaveTest, AHideThatTakesOnARetryReportsHidden) {
    desktop.workspace->setRefusesHide(77, true);
    performer.performLeave(app(kGame, "Game"));
    loop.advance(0.6);
    desktop.workspace->setRefusesHide(77, false);
    loop.advance(0.25);
    EXPECT_EQ(lines(), std::vector<std::string>{"leave com.example.game: app hidden"});
}

TEST_F(LeaveTest, ATargetThatNoLongerRunsCannotBeHidden) {
    desktop.workspace->setTerminated(77);
    perform(app(kGame, "Game"));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "leave: hide found no running target for com.example.game",
                           "leave com.example.game: hide unavailable; target was not closed"}));
}

}  // namespace
}  // namespace lumivex
