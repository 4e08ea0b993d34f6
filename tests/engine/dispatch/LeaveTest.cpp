// Leave on the simulated desktop: refusals and repeats, closing a site's tabs, hiding an
// application with its full-screen settling and retries, and every diagnostics line.
#include <gtest/gtest.h>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/platform/ManualLoop.h"

namespace lumivex {
namespace {

constexpr std::int32_t kSafariPid = 4242;
constexpr const char* kSafari = "com.apple.Safari";
constexpr const char* kGame = "com.example.game";

SimulatedTab tab(std::string url) {
    SimulatedTab t;
    t.url = std::move(url);
    t.title = "page";
    return t;
}

class LeaveTest : public ::testing::Test {
  protected:
    LeaveTest() {
        desktop.addApplication(kSafariPid, kSafari, "Safari");
        desktop.addApplication(77, kGame, "Game");
        desktop.addApplication(1000, "lumivex", "Lumivex");
    }

    void perform(LeaveRequest request) {
        performer.performLeave(request);
        loop.runUntilIdle();
    }
    LeaveRequest site(std::optional<std::string> host, std::set<std::string> observed = {},
                      std::optional<std::int32_t> pid = kSafariPid) const {
        return {std::string(kSafari), std::string("Safari"),
                std::move(host),      pid,
                std::move(observed),  false};
    }
    LeaveRequest app(std::optional<std::string> bundle, std::optional<std::string> name,
                     std::optional<std::int32_t> pid = std::nullopt) const {
        return {std::move(bundle), std::move(name), std::nullopt, pid, {}, false};
    }
    void setSafariTabs(std::vector<std::vector<std::string>> windows) {
        SimulatedBrowser browser;
        browser.bundleIdentifier = kSafari;
        for (auto& urls : windows) {
            SimulatedBrowserWindow window;
            for (auto& url : urls) window.tabs.push_back(tab(std::move(url)));
            browser.windows.push_back(std::move(window));
        }
        desktop.browsers->setBrowser(kSafariPid, std::move(browser));
    }
    std::vector<std::string> safariTabs(std::size_t window = 0) const {
        std::vector<std::string> urls;
        const auto browser = desktop.browsers->browser(kSafariPid);
        for (const auto& t : browser->windows.at(window).tabs) {
            urls.push_back(t.url.value_or("-"));
        }
        return urls;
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
    LeaveDesktop leaveDesktop{{*desktop.workspace, *desktop.browsers, *desktop.accessibility, loop,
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

TEST_F(LeaveTest, ANameAloneFindsOnlyAScriptableBrowserOrAUniqueApplication) {
    // "Safari" gains its bundle identifier and goes to the tab sweep.
    setSafariTabs({{"https://example.com/a", "https://other.org/"}});
    LeaveRequest bySafariName = site("example.com");
    bySafariName.bundleIdentifier.reset();
    perform(bySafariName);
    EXPECT_EQ(safariTabs(), std::vector<std::string>{"https://other.org/"});
    EXPECT_EQ(lines().back(), "leave com.apple.Safari: tab closed by script");

    // Any other name hides the one application that has it; a shared name hides nothing.
    perform(app(std::nullopt, "Game"));
    EXPECT_TRUE(hidden(77));
    EXPECT_EQ(lines().back(), "leave Game: app hidden");
    desktop.addApplication(80, "com.example.notes.a", "Notes");
    desktop.addApplication(81, "com.example.notes.b", "Notes");
    loop.advance(3);
    perform(app(std::nullopt, "Notes"));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{lines()[0], lines()[1], "leave Game: app hidden",
                                        "leave: hide found no running target for Notes",
                                        "leave Notes: hide unavailable; target was not closed"}));
}

TEST_F(LeaveTest, TheSweepClosesTheSiteAndItsSubdomainsFromTheLastTab) {
    setSafariTabs({{"https://shop.example.com/cart",  // 0: the site
                    "https://example.com/",           // 1: its parent
                    "https://m.shop.example.com/",    // 2: a subdomain
                    "https://badshop.example.com/",   // 3: a look-alike
                    "chrome-extension://ext/s.html#url=https%3A%2F%2Fshop.example.com%2Fx",  // 4
                    "about:blank",         // 5: no host
                    "https://kept.org/"},  // 6
                   {"https://shop.example.com/2"}});
    desktop.browsers->edit(kSafariPid, [](SimulatedBrowser& b) {
        b.windows[0].tabs[6].urlIsText = false;  // an address that is not text
    });
    perform(site("www.shop.example.com", {"kept.org.example"}));

    EXPECT_EQ(safariTabs(0),
              (std::vector<std::string>{"https://example.com/", "https://badshop.example.com/",
                                        "about:blank", "https://kept.org/"}));
    EXPECT_TRUE(safariTabs(1).empty());
    EXPECT_EQ(desktop.browsers->timeoutTicks(kSafariPid), std::optional<std::int64_t>(300));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "leave: closed 4 Safari tab(s) of the left site (host=shop.example.com, "
                           "hosts=2, pid=4242, instances=1, tabs seen=8, matched=4, unreadable=1, "
                           "no host=1, windows=2, failed sends=0)",
                           "leave com.apple.Safari: tab closed by script"}));
    EXPECT_FALSE(hidden(kSafariPid));
}

TEST_F(LeaveTest, MatchingTabsCloseInReverseOrder) {
    setSafariTabs({{"https://a.org/", "https://x.com/1", "https://b.org/", "https://c.org/",
                    "https://x.com/4", "https://d.org/", "https://x.com/6"}});
    perform(site("x.com"));
    // Closing 1 first would have moved the others, and the wrong tabs would have gone.
    EXPECT_EQ(safariTabs(), (std::vector<std::string>{"https://a.org/", "https://b.org/",
                                                      "https://c.org/", "https://d.org/"}));
}

TEST_F(LeaveTest, EventsGoOutOnlyWhenTheQueueRuns) {
    setSafariTabs({{"https://x.com/"}});
    performer.performLeave(site("x.com"));
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
    EXPECT_TRUE(lines().empty());
    loop.runUntilIdle();
    EXPECT_GT(desktop.browsers->eventsSent(), 0u);
    EXPECT_EQ(lines().back(), "leave com.apple.Safari: tab closed by script");
}

TEST_F(LeaveTest, NoCloseIsAttemptedWithoutAScriptableBrowserProcess) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        LeaveRequest request;
        std::string line;
    };
    const auto noSafari = [this] { desktop.workspace->removeApplication(kSafariPid); };
    const auto backgroundSafari = [this] {
        desktop.addApplication(kSafariPid, kSafari, "Safari", ActivationPolicy::prohibited);
    };
    const std::string dash = " \xE2\x80\x94 ";
    const Case cases[] = {
        {"captured process gone", [] {}, site("x.com", {}, 99),
         "leave: no close attempted" + dash +
             "the captured Safari process is gone (host=x.com, hosts=1, pid=99, instances=1)"},
        {"no process bound", [] {}, site("x.com", {"y.com"}, std::nullopt),
         "leave: no close attempted" + dash +
             "the observation bound no Safari process (host=x.com, hosts=2, pid=none, "
             "instances=1)"},
        {"no instance", noSafari, site("x.com"),
         "leave: no close attempted" + dash +
             "no Safari process that could own a window (host=x.com, hosts=1, pid=4242, "
             "instances=0)"},
        {"background only", backgroundSafari, site("x.com"),
         "leave: no close attempted" + dash +
             "no Safari process that could own a window (host=x.com, hosts=1, pid=4242, "
             "instances=0)"},
        {"no scripting object", [this] { desktop.browsers->removeBrowser(kSafariPid); },
         site("x.com"),
         "leave: no close attempted" + dash +
             "the captured Safari process is gone (host=x.com, hosts=1, pid=4242, "
             "instances=1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.addApplication(kSafariPid, kSafari, "Safari");
        setSafariTabs({{"https://x.com/"}});
        c.arrange();
        loop.advance(3);
        const auto before = lines().size();
        perform(c.request);
        ASSERT_EQ(lines().size(), before + 2);
        EXPECT_EQ(lines()[before], c.line);
        EXPECT_EQ(lines()[before + 1], "leave com.apple.Safari: no tab closed" + dash +
                                           "a site Leave never hides the browser");
        EXPECT_FALSE(hidden(kSafariPid));
    }
}

TEST_F(LeaveTest, AKnownBrowserThatIsNotScriptableIsHiddenOnlyForAnAppRule) {
    const char* arc = "company.thebrowser.Browser";
    desktop.addApplication(90, arc, "Arc");
    LeaveRequest request{std::string(arc), std::string("Arc"), std::string("x.com"), 90, {}, false};
    perform(request);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "leave: no close attempted \xE2\x80\x94 Arc is not a scriptable browser",
                  "leave company.thebrowser.Browser: no tab closed \xE2\x80\x94 a site Leave "
                  "never hides the browser"}));
    EXPECT_FALSE(hidden(90));

    loop.advance(2);
    request.targetIsAnApp = true;
    perform(request);
    EXPECT_EQ(lines().back(),
              "leave company.thebrowser.Browser: no matching tab closed \xE2\x86\x92 app hidden");
    EXPECT_TRUE(hidden(90));
}

// A browser that takes no scripted commands gets its close-tab key where the desktop can send
// it: only while the page that raised the door is still in front, in a window with other tabs,
// holding the keyboard with nobody else grabbing it; a closure is reported only once seen.
TEST_F(LeaveTest, ABrowserWithoutScriptingGetsItsCloseTabKeyOnlyOnTheGuardedPage) {
    const char* firefox = "firefox-esr";
    constexpr std::int32_t kFirefox = 91;
    constexpr std::uint32_t kWindow = 0x1200007;
    desktop.addApplication(kFirefox, firefox, "Firefox ESR");
    desktop.workspace->setClosesTabsByKey(true);
    const std::string feed = "Feed \xE2\x80\x94 Mozilla Firefox";
    const std::string docs = "Docs \xE2\x80\x94 Mozilla Firefox";
    const Workspace::FrontTab raised{kWindow, feed};
    const std::string tabClosed = "leave firefox-esr: tab closed by its close-tab key";
    const std::string siteHeld =
        "leave firefox-esr: no tab closed \xE2\x80\x94 a site Leave never hides the browser";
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
         siteHeld},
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
         siteHeld},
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
         siteHeld},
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
         siteHeld},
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
         siteHeld},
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
         siteHeld},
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
         siteHeld},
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
    EXPECT_EQ(lines().back(), siteHeld);
    loop.advance(3);

    // The browser has no window left: Leave goes on as without the key (no host: hidden).
    desktop.workspace->setFrontTab(kFirefox, std::nullopt);
    show(kFirefox);
    perform({std::string(firefox),
             std::string("Firefox ESR"),
             std::nullopt,
             kFirefox,
             {},
             false,
             raised});
    EXPECT_EQ(lines().back(), "leave firefox-esr: app hidden");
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

TEST_F(LeaveTest, ASafariDoorWithoutAnyHostHidesSafari) {
    setSafariTabs({{"https://x.com/"}});
    perform(site(std::nullopt));
    EXPECT_EQ(lines(), std::vector<std::string>{"leave com.apple.Safari: app hidden"});
    EXPECT_TRUE(hidden(kSafariPid));
    EXPECT_EQ(desktop.browsers->eventsSent(), 0u);
}

TEST_F(LeaveTest, FailedEventsAreCountedAndTheSiteLeaveFallsBack) {
    setSafariTabs({{"https://x.com/"}});
    desktop.browsers->edit(
        kSafariPid, [](SimulatedBrowser& b) { b.eventFailure = BrowserScripting::kTimedOut; });
    perform(site("x.com"));
    EXPECT_EQ(lines().front(),
              "leave: closing the Safari site tabs failed (closed 0, host=x.com, hosts=1, "
              "pid=4242, instances=1, tabs seen=0, matched=0, unreadable=0, no host=0, "
              "windows=0, failed sends=1, why=-1712)");

    // A matched tab whose close fails counts once as a failed event.
    loop.advance(2);
    setSafariTabs({{"https://x.com/", "https://x.com/2"}});
    desktop.browsers->edit(kSafariPid, [](SimulatedBrowser& b) {
        b.windows[0].tabs[1].closeFails = true;
        b.windows[0].tabs[0].answersClose = false;
        b.windows[0].tabs[0].answersCloseSaving = true;
    });
    perform(site("x.com"));
    EXPECT_EQ(lines()[2],
              "leave: closed 1 Safari tab(s) of the left site (host=x.com, hosts=1, pid=4242, "
              "instances=1, tabs seen=2, matched=2, unreadable=0, no host=0, windows=1, "
              "failed sends=1, why=-1708)");
    EXPECT_EQ(safariTabs(), std::vector<std::string>{"https://x.com/2"});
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
