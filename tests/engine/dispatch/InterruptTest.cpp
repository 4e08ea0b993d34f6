// The pure pieces of Leave: scriptable browsers, the host of a tab, the site match, the tally.
#include <gtest/gtest.h>

#include "lumivex/engine/dispatch/Interrupt.h"

namespace lumivex {
namespace {

TEST(InterruptTest, OnlyTheTwoScriptableBrowsersHaveABundleIdentifier) {
    EXPECT_EQ(Interrupt::bundleIdentifier("Safari"),
              std::optional<std::string>("com.apple.Safari"));
    EXPECT_EQ(Interrupt::bundleIdentifier("Google Chrome"),
              std::optional<std::string>("com.google.Chrome"));
    EXPECT_FALSE(Interrupt::bundleIdentifier("safari"));
    EXPECT_FALSE(Interrupt::bundleIdentifier("Arc"));
    EXPECT_FALSE(Interrupt::bundleIdentifier(""));
}

TEST(InterruptTest, SweepHostReadsWebAddressesAndExtensionPagesCarryingOne) {
    struct Case {
        const char* url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://www.Example.com/path?q=1", "example.com"},
        {"http://m.example.com", "m.example.com"},
        {"about:blank", std::nullopt},
        {"file:///Users/me/page.html", std::nullopt},
        // Extension pages: an encoded or a plain address after url= / uri=.
        {"chrome-extension://abcdef/suspended.html#ttl=1&url=https%3A%2F%2Fwww.example.com%2Fa",
         "example.com"},
        {"CHROME-EXTENSION://abcdef/page.html?uri=https%3A%2F%2Fnews.example.org",
         "news.example.org"},
        {"chrome-extension://abcdef/page.html?url=https://video.example.net/watch?v=1&t=2",
         "video.example.net"},
        {"chrome-extension://abcdef/page.html?url=https%3A%2F%2Fa.example.com&b=2#c",
         "a.example.com"},
        // Not an address of the web, undecodable, no parameter, or the wrong case.
        {"chrome-extension://abcdef/page.html?url=ftp%3A%2F%2Fexample.com", std::nullopt},
        {"chrome-extension://abcdef/page.html?url=https%3A%2F%2Fexample.com%ZZ", std::nullopt},
        {"chrome-extension://abcdef/page.html?url=https%3A%2F%2F%FF.example.com", std::nullopt},
        {"chrome-extension://abcdef/page.html?link=https%3A%2F%2Fexample.com", std::nullopt},
        {"chrome-extension://abcdef/page.html?URL=https%3A%2F%2Fexample.com", std::nullopt},
        {"chrome-extension://abcdef/page.html", std::nullopt},
        {"chrome-extension://abcdef/https://x/page.html?url=https%3A%2F%2Fexample.com",
         std::nullopt},
        {"chrome-extension://abcdef/page.html?url=", std::nullopt},
        {"moz-extension://abcdef/page.html?url=https%3A%2F%2Fexample.com", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Interrupt::sweepHost(c.url), c.host);
    }
}

TEST(InterruptTest, ClosesTheSiteAndItsSubdomainsOnly) {
    const std::set<std::string> hosts = {"www.shop.example.com", "not a host", "other.org"};
    struct Case {
        const char* tabHost;
        bool closes;
    };
    const Case cases[] = {
        {"shop.example.com", true},
        {"SHOP.example.com", true},
        {"m.shop.example.com", true},
        {"a.b.shop.example.com", true},
        {"example.com", false},
        {"badshop.example.com", false},
        {"shop.example.com.evil", false},
        {"other.org", true},
        {"www.other.org", true},
        {"notother.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabHost);
        EXPECT_EQ(Interrupt::closes(c.tabHost, hosts), c.closes);
    }
    EXPECT_FALSE(Interrupt::closes("example.com", {}));
}

TEST(InterruptTest, TallyFieldsNameWhyOnlyWhenAnEventFailed) {
    Interrupt::CloseTally tally;
    tally.windows = 2;
    tally.tabsSeen = 9;
    tally.matched = 3;
    tally.closed = 2;
    tally.unreadable = 1;
    tally.noHost = 4;
    tally.failedSends = 1;
    EXPECT_EQ(tally.fields(),
              ", tabs seen=9, matched=3, unreadable=1, no host=4, windows=2, failed sends=1");
    tally.why = -1712;
    EXPECT_EQ(tally.fields(),
              ", tabs seen=9, matched=3, unreadable=1, no host=4, windows=2, failed sends=1, "
              "why=-1712");
}

}  // namespace
}  // namespace lumivex
