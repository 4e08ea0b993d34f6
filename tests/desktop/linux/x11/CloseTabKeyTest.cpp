// Leave's close-tab key on a real X server with a window manager: the key goes only where the
// person's keyboard goes, never raises a window, and Leave closes only the guarded page's tab in
// a window with other tabs, reporting a closure only once it is seen. The test browser
// (tools/virtualdesktop's test window with "--tabs") joins a private accessibility bus, where
// its tab bar is the window's page tab list.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "VirtualDisplay.h"
#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/engine/dispatch/LeaveDesktop.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/RealMainLoop.h"
#include "support/PrivateDesktop.h"
#include "support/ProcessFakes.h"
#include "support/TempFolder.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace lumivex {
namespace {

using namespace std::chrono_literals;
using testing::VirtualDisplay;
using Key = Workspace::CloseTabKey;
using Result = LeaveDesktop::TabLeave::Result;

// Another client holding the keyboard, as an open menu or a password prompt does.
class KeyboardGrab {
  public:
    explicit KeyboardGrab(const std::string& display) {
        std::string failure;
        connection_ = x11::Connection::open(display, &failure);
        if (!connection_) return;
        Display* d = connection_->display();
        held_ = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync,
                              CurrentTime) == GrabSuccess;
        XSync(d, False);
    }
    ~KeyboardGrab() {
        if (!connection_) return;
        XUngrabKeyboard(connection_->display(), CurrentTime);
        XSync(connection_->display(), False);
    }
    bool held() const { return held_; }

  private:
    std::unique_ptr<x11::Connection> connection_;
    bool held_ = false;
};

// A key the person holds down while Leave is pressed.
class HeldKey {
  public:
    HeldKey(const std::string& display, KeySym key) {
        std::string failure;
        connection_ = x11::Connection::open(display, &failure);
        if (!connection_) return;
        code_ = XKeysymToKeycode(connection_->display(), key);
        XTestFakeKeyEvent(connection_->display(), code_, True, CurrentTime);
        XSync(connection_->display(), False);
    }
    ~HeldKey() {
        if (!connection_) return;
        XTestFakeKeyEvent(connection_->display(), code_, False, CurrentTime);
        XSync(connection_->display(), False);
    }
    bool held() const { return connection_ && code_ != 0; }

  private:
    std::unique_ptr<x11::Connection> connection_;
    KeyCode code_ = 0;
};

class CloseTabKey : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(display_.failure(), "");
        std::string failure;
        workspace_ = X11Workspace::open(events_, launcher_, {display_.name(), {}}, &failure);
        ASSERT_TRUE(workspace_) << failure;
        ASSERT_TRUE(workspace_->closesTabsByKey());
    }

    bool frontIs(const VirtualDisplay::Window& window) {
        const auto front = workspace_->frontmostProcessID();
        return front && *front == window.pid;
    }
    void bringForward(const VirtualDisplay::Window& window) {
        display_.raise(window.id);
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
            return frontIs(window) &&
                   workspace_->awaitKeyboardFocus(window.pid, window.id, 0) == Key::sent;
        }));
    }
    std::optional<std::string> titleOf(const VirtualDisplay::Window& window) {
        const auto tab = workspace_->frontTab(window.pid);
        return tab ? std::optional(tab->title) : std::nullopt;
    }

    VirtualDisplay display_;
    RealMainLoop events_;  // the workspace's signals: not run, nothing here waits for them
    FakeProcessLauncher launcher_;
    std::unique_ptr<X11Workspace> workspace_;
};

// The last check and the key as one step: the key goes to the browser window only while it
// holds the input focus, shows the expected title and nobody else holds the keyboard; a window
// the person moved away from is never brought back for it.
TEST_F(CloseTabKey, GoesOnlyWhereTheKeyboardGoesAndRaisesNothing) {
    auto browser = display_.showWindow("Alpha", "", "", {"--tabs", "Feed|Docs|News"});
    auto other = display_.showWindow("Beta", "Beta", "beta");
    ASSERT_TRUE(browser.id && other.id);
    bringForward(browser);
    const auto tab = workspace_->frontTab(browser.pid);
    ASSERT_TRUE(tab);
    EXPECT_EQ(*tab, (Workspace::FrontTab{browser.id, "Feed"}));

    EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, *tab), Key::sent);
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 10), "key ctrl+w");
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 10), "closed Feed");
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return titleOf(browser) == "Docs"; }));
    const Workspace::FrontTab docs{browser.id, "Docs"};

    // Another window takes the focus: nothing is sent, waiting does not bring the browser back.
    bringForward(other);
    EXPECT_EQ(workspace_->awaitKeyboardFocus(browser.pid, browser.id, 0.5), Key::notFocused);
    EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, docs), Key::notFocused);
    EXPECT_TRUE(frontIs(other));
    EXPECT_EQ(VirtualDisplay::nextLine(other, 0.3), "");

    // Another program holds the keyboard: nothing is sent until it lets go.
    bringForward(browser);
    {
        KeyboardGrab grab(display_.name());
        ASSERT_TRUE(grab.held());
        EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, docs), Key::grabbed);
    }
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 0.5), "");

    // A modifier held down (with Shift, Ctrl+W closes a browser's whole window): nothing is sent.
    for (const KeySym key : {XK_Shift_L, XK_Alt_L, XK_Control_R}) {
        HeldKey held(display_.name(), key);
        ASSERT_TRUE(held.held());
        EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, docs), Key::keysHeld) << key;
    }
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 0.5), "");

    // The window shows another page, or is another process's: nothing is sent.
    EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, {browser.id, "Feed"}), Key::changed);
    EXPECT_EQ(workspace_->sendCloseTabKey(other.pid, docs), Key::changed);
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 0.3), "");

    EXPECT_EQ(workspace_->sendCloseTabKey(browser.pid, docs), Key::sent);
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 10), "key ctrl+w");
    EXPECT_EQ(VirtualDisplay::nextLine(browser, 10), "closed Docs");
}

// Leave as a whole on the test browser over the accessibility bus: the guarded tab closes
// where its window has other tabs, and every other finding leaves the browser as it is.
class LeaveByKey : public CloseTabKey {
  protected:
    void SetUp() override {
        CloseTabKey::SetUp();
        ASSERT_TRUE(buses_.startSessionBus()) << buses_.why();
        ASSERT_TRUE(buses_.startAccessibilityBus()) << buses_.why();
        accessibility_ = std::make_unique<AtspiAccessibility>(
            events_, AtspiAccessibility::Options{.checkInterval = 0.05, .connectTimeoutMs = 500});
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return accessibility_->isProcessTrusted(); }));
        leave_ = std::make_unique<LeaveDesktop>(LeaveDesktop::Environment{
            *workspace_, *accessibility_, loop_, std::make_shared<LoopWorkQueue>(loop_, "leave"),
            log_, std::nullopt, 3, 3});
    }

    VirtualDisplay::Window browser(const std::string& tabs, bool onBus = true) {
        std::vector<std::string> environment;
        for (const auto& entry : buses_.environment()) {
            if (entry.starts_with("DBUS_SESSION_BUS_ADDRESS=") ||
                entry.starts_with("XDG_RUNTIME_DIR=")) {
                environment.push_back(entry);
            }
        }
        environment.push_back(onBus ? "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1" : "QT_ACCESSIBILITY=0");
        return display_.showWindow("Alpha", "", "", {"--tabs", tabs}, environment);
    }
    // The test browser with web pages, serving its documents on the bus as a browser does.
    VirtualDisplay::Window browserWithPages(const std::string& tabs, const std::string& addresses,
                                            const std::string& then) {
        return display_.showWindow("Alpha", "", "",
                                   {"--tabs", tabs, "--addresses", addresses, "--then", then},
                                   buses_.environment());
    }
    // The browser's tabs as the bus counts them, once the browser is on the bus.
    std::optional<int> tabsOnBus(const VirtualDisplay::Window& window, int expected) {
        std::optional<int> tabs;
        VirtualDisplay::waitUntil([&] {
            tabs = GuardedTab::read(*workspace_, *accessibility_, window.pid).tabs;
            return tabs == expected;
        });
        return tabs;
    }
    LeaveDesktop::TabLeave leave(const VirtualDisplay::Window& window, const GuardedPage& page) {
        std::optional<LeaveDesktop::TabLeave> outcome;
        leave_->closeFrontTabByKey("Alpha", window.pid, page,
                                   [&](LeaveDesktop::TabLeave done) { outcome = done; });
        loop_.runUntilIdle();
        EXPECT_TRUE(outcome);
        return outcome.value_or(LeaveDesktop::TabLeave{});
    }

    testing::PrivateDesktop buses_;
    std::unique_ptr<AtspiAccessibility> accessibility_;
    ManualLoop loop_;
    MemoryLog log_;
    std::unique_ptr<LeaveDesktop> leave_;
};

TEST_F(LeaveByKey, ClosesOnlyTheGuardedTabAndNeverTheLastOne) {
    auto feed = browser("Feed|Docs|News");
    auto other = display_.showWindow("Beta", "Beta", "beta");
    ASSERT_TRUE(feed.id && other.id);
    bringForward(feed);
    ASSERT_EQ(tabsOnBus(feed, 3), 3);
    const GuardedPage raisedOnFeed{std::nullopt, Workspace::FrontTab{feed.id, "Feed"}};

    // Several tabs: the guarded one closes, and the closing is seen.
    auto outcome = leave(feed, raisedOnFeed);
    EXPECT_EQ(outcome.result, Result::closed) << outcome.seen;
    EXPECT_NE(outcome.seen.find("3 tabs"), std::string::npos) << outcome.seen;
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 10), "key ctrl+w");
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 10), "closed Feed");

    // The page changed under the door (the window now shows Docs): nothing is sent.
    outcome = leave(feed, raisedOnFeed);
    EXPECT_EQ(outcome.result, Result::pageChanged) << outcome.seen;
    const GuardedPage raisedOnDocs{std::nullopt, Workspace::FrontTab{feed.id, "Docs"}};
    display_.setTitle(feed.id, "Elsewhere");
    EXPECT_EQ(leave(feed, raisedOnDocs).result, Result::pageChanged);
    display_.setTitle(feed.id, "Docs");

    // The browser behind another window: nothing is sent and it stays behind.
    bringForward(other);
    outcome = leave(feed, raisedOnDocs);
    EXPECT_EQ(outcome.result, Result::notInFront) << outcome.seen;
    EXPECT_TRUE(frontIs(other));

    // Another program holds the keyboard: nothing is sent.
    bringForward(feed);
    {
        KeyboardGrab grab(display_.name());
        ASSERT_TRUE(grab.held());
        EXPECT_EQ(leave(feed, raisedOnDocs).result, Result::grabbed);
    }
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 0.5), "");

    // Down to its last tab, the window is left open.
    ASSERT_EQ(leave(feed, raisedOnDocs).result, Result::closed);
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 10), "key ctrl+w");
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 10), "closed Docs");
    ASSERT_TRUE(VirtualDisplay::waitUntil([&] { return titleOf(feed) == "News"; }));
    ASSERT_EQ(tabsOnBus(feed, 1), 1);
    outcome = leave(feed, {std::nullopt, Workspace::FrontTab{feed.id, "News"}});
    EXPECT_EQ(outcome.result, Result::lastTab) << outcome.seen;
    EXPECT_EQ(VirtualDisplay::nextLine(feed, 0.5), "");
    EXPECT_EQ(titleOf(feed), "News");
}

// The guarded page is its site where the bus gives the showing document's address (the tab
// behind is listed first, as browsers list it): a page that moves on to another site under the
// door keeps its tab, even under the same title.
TEST_F(LeaveByKey, APageThatMovedToAnotherSiteKeepsItsTab) {
    auto news = browserWithPages("Hacker News|Python documentation",
                                 "https://news.ycombinator.com/|https://docs.python.org/3/",
                                 "Hacker News|https://docs.python.org/3/whatsnew/");
    ASSERT_TRUE(news.id);
    bringForward(news);
    const auto hostNow = [&](const std::string& expected) {
        std::optional<std::string> host;
        VirtualDisplay::waitUntil([&] {
            host = GuardedTab::read(*workspace_, *accessibility_, news.pid).host;
            return host == expected;
        });
        return host;
    };
    ASSERT_EQ(hostNow("news.ycombinator.com"), "news.ycombinator.com");
    ASSERT_EQ(tabsOnBus(news, 2), 2);
    const GuardedPage raised{"news.ycombinator.com", Workspace::FrontTab{news.id, "Hacker News"}};

    ASSERT_EQ(::kill(news.pid, SIGUSR1), 0);
    ASSERT_EQ(VirtualDisplay::nextLine(news, 10), "went Hacker News");
    ASSERT_EQ(hostNow("docs.python.org"), "docs.python.org");
    const auto outcome = leave(news, raised);
    EXPECT_EQ(outcome.result, Result::pageChanged) << outcome.seen;
    EXPECT_NE(outcome.seen.find("host docs.python.org"), std::string::npos) << outcome.seen;
    EXPECT_EQ(VirtualDisplay::nextLine(news, 0.5), "");
    EXPECT_EQ(titleOf(news), "Hacker News");
}

TEST_F(LeaveByKey, ABrowserOffTheBusKeepsItsTabs) {
    auto offBus = browser("Feed|Docs", false);
    ASSERT_TRUE(offBus.id);
    bringForward(offBus);
    const auto outcome = leave(offBus, {std::nullopt, Workspace::FrontTab{offBus.id, "Feed"}});
    EXPECT_EQ(outcome.result, Result::tabsUnknown) << outcome.seen;
    EXPECT_EQ(VirtualDisplay::nextLine(offBus, 0.5), "");
}

// Where the close-tab key cannot be sent safely, a site Leave still leaves: the browser's window
// is hidden (iconified: the browser keeps its tabs), for tabs the bus does not list and for the
// window's last tab alike, and no key goes out.
TEST_F(LeaveByKey, WithoutASafeCloseLeaveHidesTheBrowserWindow) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* title;
    };
    const Case cases[] = {
        {"tabs uncounted",
         {"--tabs", "Hacker News|Python documentation", "--addresses",
          "https://news.ycombinator.com/|https://docs.python.org/3/", "--uncounted"},
         "Hacker News"},
        {"one tab",
         {"--tabs", "Hacker News", "--addresses", "https://news.ycombinator.com/"},
         "Hacker News"},
    };
    // The browser is known to the desktop by its entry, as Firefox is.
    testing::TempFolder data{"leave-hides"};
    std::filesystem::create_directories(data.path + "/applications");
    std::ofstream(data.path + "/applications/firefox-esr.desktop")
        << "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox-esr\n"
           "StartupWMClass=firefox-esr\n";
    std::string failure;
    auto workspace =
        X11Workspace::open(events_, launcher_, {display_.name(), {data.path}}, &failure);
    ASSERT_TRUE(workspace) << failure;
    LeaveDesktop desktop{{*workspace, *accessibility_, loop_,
                          std::make_shared<LoopWorkQueue>(loop_, "leave"), log_, std::nullopt, 3,
                          3}};
    DesktopLeavePerformer performer{{desktop, log_, [this] { return loop_.now(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = display_.showWindow("firefox-esr", "", "", c.options, buses_.environment());
        ASSERT_TRUE(window.id);
        bringForward(window);
        ASSERT_TRUE(VirtualDisplay::waitUntil([&] {
            return GuardedTab::read(*workspace, *accessibility_, window.pid).host ==
                   "news.ycombinator.com";
        }));
        ASSERT_EQ(workspace->runningApplication(window.pid)->bundleIdentifier, "firefox-esr");
        const std::string bundle = "firefox-esr";
        log_.clear();
        performer.performLeave({bundle,
                                std::string("Firefox ESR"),
                                std::string("news.ycombinator.com"),
                                window.pid,
                                {},
                                false,
                                Workspace::FrontTab{window.id, c.title}});
        // The window manager hides the window in its own time, and the line is written once
        // Leave has seen it hidden, which on a busy machine takes one of its checks a quarter
        // second apart: the loop's time moves on no faster than the waiting, and the line is
        // waited for as the window is.
        const std::string reported = "no matching tab closed \xE2\x86\x92 app hidden";
        bool hidden = false;
        bool said = false;
        VirtualDisplay::waitUntil([&] {
            loop_.advance(0.01);
            const auto app = workspace->runningApplication(window.pid);
            hidden = app && app->hidden;
            const auto lines = log_.lines();
            said = !lines.empty() && lines.back().find(reported) != std::string::npos;
            return hidden && said;
        });
        EXPECT_TRUE(hidden) << ::testing::PrintToString(log_.lines());
        EXPECT_TRUE(said) << ::testing::PrintToString(log_.lines());
        EXPECT_EQ(VirtualDisplay::nextLine(window, 0.3), "");
        display_.endWindow(window);
        loop_.advance(DesktopLeavePerformer::kRepeatWindow + 1);
    }
}

}  // namespace
}  // namespace lumivex
