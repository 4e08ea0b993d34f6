// Firefox ESR on the accessibility bus: the page's title comes from the window and its address
// from the showing web document; Leave closes only the guarded tab. Heavy (a real browser): opt-in,
// see tests/atspi/CMakeLists.txt.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>

#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/engine/dispatch/LeaveDesktop.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/ProcessLauncher.h"
#include "lumivex/platform/system/PosixProcessLauncher.h"
#include "support/PrivateDesktop.h"

// Xlib last: its macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace lumivex {
namespace {

using namespace std::chrono_literals;

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

TEST(Firefox, TheFrontPagesTitleTextAndAddressComeThroughAccessibility) {
    const char* firefox = "/usr/lib/firefox-esr/firefox-esr";
    if (::access(firefox, X_OK) != 0) GTEST_SKIP() << "firefox-esr is not installed";
    testing::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
    ASSERT_TRUE(desktop.startAccessibilityBus()) << desktop.why();
    ASSERT_TRUE(desktop.startDisplay()) << desktop.why();
    ManualLoop loop;
    auto ax = std::make_shared<AtspiAccessibility>(loop);
    ASSERT_TRUE(testing::waitUntil([&] { return ax->isProcessTrusted(); }, 20s));

    const std::string site = desktop.folder() + "/site";
    const std::string profile = desktop.folder() + "/profile";
    ::mkdir(site.c_str(), 0700);
    ::mkdir(profile.c_str(), 0700);
    std::ofstream(site + "/index.html")
        << "<!doctype html><html><head><title>River report</title></head><body>"
           "<h1>Quarterly report on river water quality</h1>"
           "<p>Sampling stations along the river showed lower nitrate levels this spring.</p>"
           "</body></html>\n";
    std::ofstream(site + "/other.html")
        << "<!doctype html><html><head><title>Mountain notes</title></head><body>"
           "<h1>Alpine weather log from the northern ridge</h1></body></html>\n";
    std::ofstream(profile + "/user.js")
        << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n";
    const int port = freePort();
    auto server = testing::spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(port),
                                  "--bind", "127.0.0.1", "--directory", site},
                                 desktop.environment());
    auto env = desktop.environment();
    env.push_back("GNOME_ACCESSIBILITY=1");
    env.push_back("HOME=" + desktop.folder());
    // Two tabs, the first one in front: the page in the background tab is not read.
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    auto browser = testing::spawn({firefox, "--no-remote", "--new-instance", "--profile", profile,
                                   origin + "/", origin + "/other.html"},
                                  env);
    ASSERT_TRUE(server && browser);

    std::optional<AccessibilityReader::Readout> readout;
    const bool read = testing::waitUntil(
        [&] {
            // A new reader each time: the page may still be loading under the same title.
            AccessibilityReader reader(ax, std::make_shared<LoopWorkQueue>(loop, "reader"), loop);
            readout = reader.readNow(browser->pid());
            return readout && readout->host == "127.0.0.1" &&
                   readout->text.find("Quarterly report") != std::string::npos;
        },
        90s);
    ASSERT_TRUE(read) << (readout ? readout->title + " | " + readout->host + " | " + readout->text
                                  : std::string("no readout"));
    EXPECT_NE(readout->title.find("River report"), std::string::npos) << readout->title;
    EXPECT_TRUE(readout->webContent);
    EXPECT_NE(readout->text.find("lower nitrate levels"), std::string::npos);
    EXPECT_EQ(readout->text.find("Alpine weather"), std::string::npos) << readout->text;
}

// Another key, pressed where the keyboard goes (the test's own hand on the keyboard).
void press(const std::string& display, KeySym modifier, KeySym key) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    const KeyCode m = XKeysymToKeycode(d, modifier);
    const KeyCode k = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, m, True, CurrentTime);
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    XTestFakeKeyEvent(d, k, False, CurrentTime);
    XTestFakeKeyEvent(d, m, False, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

// Leave's close-tab key in a real Firefox, with the desktop's accessibility off (the default:
// the browser is not on the bus, its tabs cannot be counted, and nothing is closed) and on: the
// address comes from the showing tab's document, a tab that shows another page than the
// guarded one is left alone, the guarded one closes beside another tab, and the last tab is
// never closed (Firefox would quit).
TEST(Firefox, LeaveClosesOnlyTheGuardedTabAndNeverTheLastOne) {
    const char* firefox = "/usr/lib/firefox-esr/firefox-esr";
    if (::access(firefox, X_OK) != 0) GTEST_SKIP() << "firefox-esr is not installed";
    using Result = LeaveDesktop::TabLeave::Result;
    for (const bool onBus : {false, true}) {
        SCOPED_TRACE(onBus ? "on the bus" : "off the bus");
        testing::PrivateDesktop desktop;
        ASSERT_TRUE(desktop.startSessionBus()) << desktop.why();
        ASSERT_TRUE(desktop.startAccessibilityBus()) << desktop.why();
        ASSERT_TRUE(desktop.startDisplay()) << desktop.why();
        auto env = desktop.environment();
        auto windowManager = testing::spawn({"/usr/bin/openbox", "--sm-disable"}, env);
        ManualLoop loop;
        auto ax = std::make_shared<AtspiAccessibility>(loop);
        ASSERT_TRUE(testing::waitUntil([&] { return ax->isProcessTrusted(); }, 20s));

        const std::string site = desktop.folder() + "/site";
        const std::string profile = desktop.folder() + "/profile";
        ::mkdir(site.c_str(), 0700);
        ::mkdir(profile.c_str(), 0700);
        std::ofstream(site + "/index.html")
            << "<!doctype html><html><head><title>Feed of friends</title></head><body>"
               "<h1>Posts from people you follow</h1></body></html>\n";
        std::ofstream(site + "/docs.html")
            << "<!doctype html><html><head><title>Library docs</title></head><body>"
               "<h1>The standard library reference</h1></body></html>\n";
        std::ofstream(profile + "/user.js")
            << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
               "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
               "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
               "user_pref(\"browser.tabs.warnOnClose\", false);\n"
               "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
               "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n";
        const int port = freePort();
        // The same pages on two loopback addresses: two hosts.
        auto server = testing::spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(port),
                                      "--bind", "127.0.0.1", "--directory", site},
                                     env);
        auto feedServer =
            testing::spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind",
                            "127.0.0.2", "--directory", site},
                           env);
        if (onBus) env.push_back("GNOME_ACCESSIBILITY=1");
        env.push_back("HOME=" + desktop.folder());
        // The feed in front on one host, the docs behind it on another.
        const std::string feedAddress = "http://127.0.0.2:" + std::to_string(port) + "/";
        const std::string docsAddress = "http://127.0.0.1:" + std::to_string(port) + "/docs.html";
        auto browser = testing::spawn({firefox, "--no-remote", "--new-instance", "--profile",
                                       profile, feedAddress, docsAddress},
                                      env);
        ASSERT_TRUE(server && feedServer && browser && windowManager);

        ManualLoop workspaceLoop;
        PosixProcessLauncher launcher;
        std::string failure;
        auto workspace =
            X11Workspace::open(workspaceLoop, launcher, {desktop.display(), {}}, &failure);
        ASSERT_TRUE(workspace) << failure;
        MemoryLog log;
        LeaveDesktop leave({*workspace, *ax, loop, std::make_shared<LoopWorkQueue>(loop, "leave"),
                            log, std::nullopt, 5, 5});
        // Leave as a whole where the key cannot be sent safely: Firefox's window is hidden (it
        // keeps its tabs) and no tab is closed.
        const auto leaveHides = [&](const GuardedPage& page) {
            DesktopLeavePerformer performer{{leave, log, [&loop] { return loop.now(); }}};
            const auto app = workspace->runningApplication(browser->pid());
            performer.performLeave({app ? app->bundleIdentifier : std::nullopt,
                                    app ? app->localizedName : std::nullopt,
                                    page.host,
                                    browser->pid(),
                                    {},
                                    false,
                                    page.window});
            const bool hidden = testing::waitUntil(
                [&] {
                    loop.runUntilIdle();
                    const auto now = workspace->runningApplication(browser->pid());
                    return now && now->hidden;
                },
                20s);
            loop.runUntilIdle();
            return hidden;
        };
        const auto leaveNow = [&](const GuardedPage& page) {
            std::optional<LeaveDesktop::TabLeave> outcome;
            leave.closeFrontTabByKey("Firefox ESR", browser->pid(), page,
                                     [&](LeaveDesktop::TabLeave done) { outcome = done; });
            loop.runUntilIdle();
            return outcome.value_or(LeaveDesktop::TabLeave{});
        };
        std::optional<Workspace::FrontTab> tab;
        const auto frontStartsWith = [&](const std::string& title) {
            return testing::waitUntil(
                [&] {
                    tab = workspace->frontTab(browser->pid());
                    return tab && tab->title.starts_with(title);
                },
                90s);
        };
        ASSERT_TRUE(frontStartsWith("Feed of friends"))
            << (tab ? tab->title : std::string("no window"));
        const Workspace::FrontTab raisedOnFeed = *tab;

        if (!onBus) {
            // No tab count: nothing is closed, the feed stays in front.
            const auto outcome = leaveNow({std::nullopt, raisedOnFeed});
            EXPECT_EQ(outcome.result, Result::tabsUnknown) << outcome.seen;
            EXPECT_EQ(workspace->frontTab(browser->pid()), raisedOnFeed);
            EXPECT_TRUE(leaveHides({std::nullopt, raisedOnFeed}))
                << ::testing::PrintToString(log.lines());
            // Hidden, not closed: Firefox runs on with its tabs.
            EXPECT_TRUE(workspace->runningApplication(browser->pid()));
            continue;
        }

        // The address is the showing tab's, not the docs' behind it; both tabs are counted.
        TabReading reading;
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                reading = GuardedTab::read(*workspace, *ax, browser->pid());
                return reading.host == "127.0.0.2" && reading.tabs == 2;
            },
            60s))
            << reading.host.value_or("no host") << ", " << GuardedTab::tabsText(reading.tabs);
        // The showing document gives its own title, the one its window is titled with: a held
        // page known by this window and title is told by that document's address.
        EXPECT_TRUE(GuardedTab::documentHasWindowTitle(reading))
            << reading.title.value_or("no title") << " | " << reading.front->title;
        EXPECT_EQ(GuardedTab::judge({std::nullopt, *reading.front, "127.0.0.3"}, reading),
                  TabVerdict::pageChanged);
        EXPECT_EQ(GuardedTab::judge({std::nullopt, *reading.front, "127.0.0.2"}, reading),
                  TabVerdict::closes);
        AccessibilityReader reader(ax, std::make_shared<LoopWorkQueue>(loop, "reader"), loop);
        const auto readout = reader.readNow(browser->pid());
        ASSERT_TRUE(readout);
        EXPECT_EQ(readout->host, "127.0.0.2");
        const GuardedPage feedPage{"127.0.0.2", raisedOnFeed};

        // The person switches to the docs tab under the door: it is not the guarded page.
        press(desktop.display(), XK_Control_L, XK_Next);
        ASSERT_TRUE(frontStartsWith("Library docs"));
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                reading = GuardedTab::read(*workspace, *ax, browser->pid());
                return reading.host == "127.0.0.1";
            },
            30s))
            << reading.host.value_or("no host");
        auto outcome = leaveNow(feedPage);
        EXPECT_EQ(outcome.result, Result::pageChanged) << outcome.seen;
        EXPECT_TRUE(workspace->frontTab(browser->pid())->title.starts_with("Library docs"));

        // Back on the feed: its tab closes, and the closing is seen.
        press(desktop.display(), XK_Control_L, XK_Prior);
        ASSERT_TRUE(frontStartsWith("Feed of friends"));
        ASSERT_TRUE(testing::waitUntil(
            [&] { return GuardedTab::read(*workspace, *ax, browser->pid()).host == "127.0.0.2"; },
            30s));
        outcome = leaveNow(feedPage);
        EXPECT_EQ(outcome.result, Result::closed) << outcome.seen;
        ASSERT_TRUE(frontStartsWith("Library docs"));

        // The docs are the window's last tab now: Firefox is left open. The bus may still show the
        // closed tab's document for a moment after the count drops: wait for the docs' address too.
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                const auto now = GuardedTab::read(*workspace, *ax, browser->pid());
                return now.tabs == 1 && now.host == "127.0.0.1";
            },
            30s));
        outcome = leaveNow({"127.0.0.1", *tab});
        EXPECT_EQ(outcome.result, Result::lastTab) << outcome.seen;
        EXPECT_TRUE(workspace->frontTab(browser->pid()));
        EXPECT_TRUE(leaveHides({"127.0.0.1", *tab})) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(workspace->runningApplication(browser->pid()));
    }
}

}  // namespace
}  // namespace lumivex
