// Leave's page check on the simulated desktop: the close-tab key goes only to the guarded site's
// page, never to a look-alike, a parent domain, a document without an address or an address
// that is not a web page's, whatever Leave does instead; a held page shown again, known by its
// window and title, keeps its tab once the bus's own document shows it is another site's.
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
    // no address, and the showing document at `url` (none: it gives no address either) with its
    // own `title` (none: it gives no title).
    void showing(const std::optional<std::string>& url,
                 const std::optional<std::string>& title = std::nullopt) {
        desktop.workspace->setFrontTab(kFirefox, Workspace::FrontTab{kWindow, kTitle});
        desktop.workspace->setTabsBehind(kFirefox, {"Docs \xE2\x80\x94 Mozilla Firefox"});
        auto window = SimulatedAccessibility::element("AXWindow");
        window->set("AXTitle", kTitle);
        auto list = window->add(SimulatedAccessibility::element("AXToolbar"))
                        ->add(SimulatedAccessibility::element("AXTabGroup"));
        for (int i = 0; i < 3; ++i) list->add(SimulatedAccessibility::element("AXRadioButton"));
        window->add(SimulatedAccessibility::element("AXWebArea"))->set("AXTitle", "Docs");
        auto document = window->add(SimulatedAccessibility::element("AXWebArea"));
        if (url) document->set("AXURL", AXURL{*url});
        if (title) document->set("AXTitle", *title);
        desktop.accessibility->setFocusedWindow(kFirefox, window);
    }

    std::size_t keysAfterLeave(const std::optional<std::string>& guardedHost,
                               const std::optional<std::string>& leftOn = std::nullopt) {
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
                                Workspace::FrontTab{kWindow, kTitle},
                                leftOn});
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

// The hold's re-close of a page shown again in the window it was closed from goes by the window
// and its title, as the bus may still give the document of the tab shown before. Once the bus's
// showing document has the window's title, its address tells the site: another site's page with
// the same title keeps its tab.
TEST_F(LeavePageCheck, AHeldPageShownAgainKeepsItsTabWhenTheBusShowsAnotherSite) {
    struct Case {
        const char* name;
        std::optional<std::string> leftOn;  // the site the held page was left on
        std::optional<std::string> url;     // the showing document's address now
        std::optional<std::string> title;   // and its own title
        bool key;
    };
    const Case cases[] = {
        {"another site's page with the window's title", "feed.example", "https://other.example/",
         "Feed", false},
        {"a look-alike host", "feed.example", "https://notfeed.example/", "Feed", false},
        {"the site's name inside another host", "feed.example",
         "https://feed.example.attacker.test/", "Feed", false},
        {"the window's whole title on another site", "feed.example", "https://other.example/",
         kTitle, false},
        {"a title with white space at its ends", "feed.example", "https://other.example/", " Feed ",
         false},
        {"a file with the window's title", "feed.example", "file:///home/me/feed.html", "Feed",
         false},
        {"the site itself", "feed.example", "https://feed.example/home", "Feed", true},
        {"one of its subdomains", "feed.example", "https://m.feed.example/", "Feed", true},
        {"a bus still on the tab shown before", "feed.example", "https://other.example/", "New Tab",
         true},
        {"a bus on a title the window's only begins with", "feed.example", "https://other.example/",
         "Fee", true},
        {"a document without a title", "feed.example", "https://other.example/", std::nullopt,
         true},
        {"a document with an empty title", "feed.example", "https://other.example/", "", true},
        {"no site kept of the held page", std::nullopt, "https://other.example/", "Feed", true},
        {"a showing document without an address", "feed.example", std::nullopt, "Feed", true},
        {"an empty address", "feed.example", "", "Feed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The held page's tab was closed by key on its site, where the bus's document had the
        // window's title: that Leave keeps the site it saw.
        if (c.leftOn) {
            showing("https://" + *c.leftOn + "/", "Feed");
            ASSERT_EQ(keysAfterLeave(*c.leftOn), 1u);
        }
        showing(c.url, c.title);
        const GuardedPage page{std::nullopt, Workspace::FrontTab{kWindow, kTitle}, c.leftOn};
        const auto reading = GuardedTab::read(*desktop.workspace, *desktop.accessibility, kFirefox);
        ASSERT_TRUE(reading.onBus);
        EXPECT_EQ(GuardedTab::judge(page, reading),
                  c.key ? TabVerdict::closes : TabVerdict::pageChanged);
        EXPECT_EQ(keysAfterLeave(std::nullopt, c.leftOn), c.key ? 1u : 0u);
    }
}

// The door's own record of the site may be another tab's (the bus can still give the previous
// tab's address as a new page shows): a held page whose window Leave hid, or whose tab was
// closed while the bus's document did not have the window's title yet, is put away again by its
// window and title alone.
TEST_F(LeavePageCheck, AHeldPageIsCheckedOnlyAgainstASiteALeaveSawItOn) {
    struct Case {
        const char* name;
        std::optional<std::string> closedOnUrl;  // the first Leave's key, on this document
        std::optional<std::string> closedOnTitle;
    };
    const Case cases[] = {
        {"no Leave closed it by key (its window was hidden)", std::nullopt, std::nullopt},
        {"closed while the bus still gave the previous tab's document", "https://feed.example/",
         "Docs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.closedOnUrl) {
            showing(c.closedOnUrl, c.closedOnTitle);
            ASSERT_EQ(keysAfterLeave(std::string("feed.example")), 1u);
        }
        // The held page shows again, its document on the site the door's record does not name.
        showing("https://clips.example/", "Feed");
        EXPECT_EQ(keysAfterLeave(std::nullopt, std::string("feed.example")), 1u);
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
