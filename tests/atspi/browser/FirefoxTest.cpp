// Firefox ESR on the accessibility bus: the page's title comes from the window and its address
// from the web document. Heavy (a real browser): opt-in, see tests/atspi/CMakeLists.txt.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>

#include "lumivex/desktop/linux/X11Workspace.h"
#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"
#include "lumivex/observation/AccessibilityReader.h"
#include "lumivex/platform/ManualLoop.h"
#include "lumivex/platform/ProcessLauncher.h"
#include "lumivex/platform/WorkQueue.h"
#include "support/PrivateDesktop.h"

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

// Leave's close-tab key in a real Firefox, with the desktop's accessibility off (the default:
// the browser is not on the bus, and its page is known by the window's title) and on (the
// address is read again too): the front tab goes, the other stays; a page that changed is left.
TEST(Firefox, LeavesCloseTabKeyClosesOnlyTheFrontTabLeft) {
    const char* firefox = "/usr/lib/firefox-esr/firefox-esr";
    if (::access(firefox, X_OK) != 0) GTEST_SKIP() << "firefox-esr is not installed";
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
        std::ofstream(site + "/other.html")
            << "<!doctype html><html><head><title>Mountain notes</title></head><body>"
               "<h1>Alpine weather log</h1></body></html>\n";
        std::ofstream(profile + "/user.js")
            << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
               "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
               "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
               "user_pref(\"browser.tabs.warnOnClose\", false);\n"
               "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
               "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n";
        const int port = freePort();
        auto server = testing::spawn({"/usr/bin/python3", "-m", "http.server", std::to_string(port),
                                      "--bind", "127.0.0.1", "--directory", site},
                                     env);
        if (onBus) env.push_back("GNOME_ACCESSIBILITY=1");
        env.push_back("HOME=" + desktop.folder());
        const std::string origin = "http://127.0.0.1:" + std::to_string(port);
        // The feed in front (the first tab), the notes behind it.
        auto browser = testing::spawn({firefox, "--no-remote", "--new-instance", "--profile",
                                       profile, origin + "/", origin + "/other.html"},
                                      env);
        ASSERT_TRUE(server && browser && windowManager);

        ManualLoop workspaceLoop;
        PosixProcessLauncher launcher;
        std::string failure;
        auto workspace =
            X11Workspace::open(workspaceLoop, launcher, {desktop.display(), {}}, &failure);
        ASSERT_TRUE(workspace) << failure;
        std::optional<Workspace::FrontTab> tab;
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                tab = workspace->frontTab(browser->pid());
                return tab && tab->title.starts_with("Feed of friends");
            },
            90s))
            << (tab ? tab->title : std::string("no window"));
        const auto stillTheFeed = [&] {
            if (!onBus) return true;
            AccessibilityReader reader(ax, std::make_shared<LoopWorkQueue>(loop, "reader"), loop);
            const auto readout = reader.readNow(browser->pid());
            return readout && readout->host == "127.0.0.1" &&
                   readout->text.find("Posts from people") != std::string::npos;
        };
        if (onBus) {
            ASSERT_TRUE(testing::waitUntil(stillTheFeed, 60s));
        }

        // A page that changed since (another title) is left alone.
        Workspace::FrontTab stale = *tab;
        stale.title = "Something else";
        EXPECT_EQ(workspace->sendCloseTabKey(browser->pid(), stale, stillTheFeed),
                  Workspace::CloseTabKey::changed);
        EXPECT_EQ(workspace->sendCloseTabKey(browser->pid(), *tab, stillTheFeed),
                  Workspace::CloseTabKey::sent);
        std::optional<Workspace::FrontTab> after;
        EXPECT_TRUE(testing::waitUntil(
            [&] {
                after = workspace->frontTab(browser->pid());
                return after && after->title.starts_with("Mountain notes");
            },
            30s))
            << (after ? after->title : std::string("no window"));
    }
}

}  // namespace
}  // namespace lumivex
