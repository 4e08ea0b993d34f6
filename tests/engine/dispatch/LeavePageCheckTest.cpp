// Leave's page check on the simulated desktop: the close-tab key goes only to the guarded site's
// page, never to a look-alike, a parent domain, a document without an address or an address
// that is not a web page's, whatever Leave does instead.
#include <gtest/gtest.h>

#include "lumivex/desktop/SimulatedDesktop.h"
#include "lumivex/engine/dispatch/DesktopLeavePerformer.h"
#include "lumivex/engine/policy/GuardedTab.h"
#include "lumivex/platform/loop/ManualLoop.h"

namespace lumivex {
namespace {

constexpr std::int32_t kFirefox = 91;
constexpr std::uint32_t kWindow = 0x1200007;
const std::string kTitle = "Feed \xE2\x80\x94 Mozilla Firefox";

class LeavePageCheck : public ::testing::Test {
  protected:
    LeavePageCheck() {
        desktop.addApplication(kFirefox, "firefox-esr", "Firefox ESR");
        desktop.workspace->setClosesTabsByKey(true);
        desktop.workspace->setKeyboardFocus(kWindow);
        desktop.accessibility->setTrusted(true);
    }

    // The browser's window on the bus with three tabs; a background tab's document, which gives
    // no address, and the showing document at `url` (none: it gives no address either).
    void showing(const std::optional<std::string>& url) {
        desktop.workspace->setFrontTab(kFirefox, Workspace::FrontTab{kWindow, kTitle});
        desktop.workspace->setTabsBehind(kFirefox, {"Docs \xE2\x80\x94 Mozilla Firefox"});
        auto window = SimulatedAccessibility::element("AXWindow");
        window->set("AXTitle", kTitle);
        auto list = window->add(SimulatedAccessibility::element("AXToolbar"))
                        ->add(SimulatedAccessibility::element("AXTabGroup"));
        for (int i = 0; i < 3; ++i) list->add(SimulatedAccessibility::element("AXRadioButton"));
        window->add(SimulatedAccessibility::element("AXWebArea"));
        auto document = window->add(SimulatedAccessibility::element("AXWebArea"));
        if (url) document->set("AXURL", AXURL{*url});
        desktop.accessibility->setFocusedWindow(kFirefox, window);
    }

    std::size_t keysAfterLeave(const std::string& guardedHost) {
        const auto before = desktop.workspace->closeTabKeysSent().size();
        for (auto a : desktop.workspace->runningApplications()) {
            if (a.pid == kFirefox) {
                a.hidden = false;
                desktop.workspace->addApplication(a);
            }
        }
        performer.performLeave({std::string("firefox-esr"),
                                std::string("Firefox ESR"),
                                guardedHost,
                                kFirefox,
                                {},
                                false,
                                Workspace::FrontTab{kWindow, kTitle}});
        loop.runUntilIdle();
        loop.advance(3);
        return desktop.workspace->closeTabKeysSent().size() - before;
    }

    ManualLoop loop;
    SimulatedDesktop desktop{loop};
    MemoryLog log;
    LeaveDesktop leaveDesktop{{*desktop.workspace, *desktop.accessibility, loop,
                               std::make_shared<LoopWorkQueue>(loop, "lumivex.leave"), log,
                               std::string("lumivex"), 0, 0}};
    DesktopLeavePerformer performer{{leaveDesktop, log, [this] { return loop.now(); }}};
};

TEST_F(LeavePageCheck, TheKeyGoesOnlyToThePageOfTheGuardedSite) {
    struct Case {
        const char* name;
        std::string guarded;             // the page's host when the door was raised
        std::optional<std::string> url;  // the showing document's address now
        bool guardedPage;
    };
    const Case cases[] = {
        {"the site itself", "feed.example", "https://feed.example/home", true},
        {"one of its subdomains", "feed.example", "https://m.feed.example/", true},
        {"plain http", "feed.example", "http://feed.example/", true},
        {"a look-alike that ends with the site's name", "feed.example", "https://notfeed.example/",
         false},
        {"the site's name inside another host", "feed.example",
         "https://feed.example.attacker.test/", false},
        {"the parent domain of the site", "m.feed.example", "https://feed.example/", false},
        {"a sibling subdomain", "m.feed.example", "https://www2.feed.example/", false},
        {"a showing document without an address", "feed.example", std::nullopt, false},
        {"an empty address", "feed.example", "", false},
        {"a file", "feed.example", "file:///home/me/feed.example/index.html", false},
        {"another scheme with the site's host", "feed.example", "ftp://feed.example/", false},
        {"a browser page", "feed.example", "about:blank", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showing(c.url);
        const GuardedPage page{c.guarded, Workspace::FrontTab{kWindow, kTitle}};
        const auto reading = GuardedTab::read(*desktop.workspace, *desktop.accessibility, kFirefox);
        ASSERT_TRUE(reading.onBus);
        EXPECT_EQ(GuardedTab::judge(page, reading),
                  c.guardedPage ? TabVerdict::closes : TabVerdict::pageChanged);
        EXPECT_EQ(keysAfterLeave(c.guarded), c.guardedPage ? 1u : 0u);
    }
}

TEST(LeaveHostMatch, ASiteIsItsHostAndItsSubdomainsOnly) {
    struct Case {
        const char* host;
        const char* guarded;
        bool on;
    };
    const Case cases[] = {
        {"feed.example", "feed.example", true},
        {"m.feed.example", "feed.example", true},
        {"a.b.feed.example", "feed.example", true},
        {"notfeed.example", "feed.example", false},
        {"xfeed.example", "feed.example", false},
        {"feed.example.test", "feed.example", false},
        {"feed.example", "m.feed.example", false},
        {"example", "feed.example", false},
        {"feed.example", "", false},
        {"", "feed.example", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuardedTab::onHost(c.host, c.guarded), c.on) << c.host << " on " << c.guarded;
    }
}

}  // namespace
}  // namespace lumivex
