#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lumivex/platform/text/Host.h"

namespace lumivex {
namespace {

using Detector::hostOf;
using Detector::matchingRuleDomain;

struct HostCase {
    std::string input;
    std::optional<std::string> expected;
};

void expectTable(const std::vector<HostCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(hostOf(c.input), c.expected) << "input: \"" << c.input << "\"";
    }
}

TEST(HostOf, ReducesAddressesToTheBareLowerCaseHost) {
    expectTable({
        {"  Example.COM \n", "example.com"},
        {"\t\u00A0example.com\u3000", "example.com"},  // Unicode blanks at both ends
        {"example.com:8080", "example.com"},
        {"https://example.com:443/a/b?q=1#frag", "example.com"},
        {"HTTP://News.Example.com/path", "news.example.com"},
        {"example.com/path?x=1#y", "example.com"},
        {"example.com?x=1", "example.com"},
        {"example.com#top", "example.com"},
        {"https://example.com:", "example.com"},  // empty port
        {"http://192.168.0.1:8080/admin", "192.168.0.1"},
        {"BÜCHER.de", "bücher.de"},  // letters of any script count
    });
}

TEST(HostOf, RemovesOneLeadingWwwAndTrailingDots) {
    expectTable({
        {"www.example.com", "example.com"},
        {"https://WWW.Example.com/", "example.com"},
        {"www.www.example.com", "www.example.com"},
        {"example.com.", "example.com"},
        {"www.example.com.", "example.com"},
        {"example.com..", std::nullopt},  // two dots in a row
        {".", std::nullopt},
        {"...", std::nullopt},
    });
}

// A leading dot (".example.com", as a cookie's domain names a site and all below it) names the
// site without it: a host kept with its dot would equal no page's host and end none with a dot
// before it, so a rule of it would guard nothing.
TEST(HostOf, TakesALeadingDotOff) {
    expectTable({
        {".example.com", "example.com"},
        {" .Example.COM. ", "example.com"},
        {"https://.example.com:8080/a", "example.com"},
        {".www.example.com", "example.com"},
        {".bücher.de", "bücher.de"},
        {"..example.com", std::nullopt},  // two dots in a row
        {".com", std::nullopt},           // no site is left
        {".www.com", std::nullopt},
        {".", std::nullopt},
        {"https://./", std::nullopt},
    });
    EXPECT_TRUE(matchingRuleDomain("a.example.com", std::vector<std::string>{".example.com"}));
}

TEST(HostOf, RefusesWhatIsNoDottedWebHost) {
    expectTable({
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"missing value", std::nullopt},
        {"  missing value  ", std::nullopt},
        {"localhost", std::nullopt},
        {"example..com", std::nullopt},
        {"exa_mple.com", std::nullopt},
        {"exa%41mple.com", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"example.com\\path", std::nullopt},
        {"https://example.com\\@evil.com", std::nullopt},
        {"user@example.com", std::nullopt},
        {"https://user:pass@example.com/", std::nullopt},
        {"https://@example.com/", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"file:///etc/hosts", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"//example.com", std::nullopt},
        {"://example.com", std::nullopt},
        {"example.com:80x", std::nullopt},
        {"example.com:80:90", std::nullopt},
        {"[::1]", std::nullopt},
        {"https://[2001:db8::1]:8080/", std::nullopt},
        {"https://[example.com]/", std::nullopt},
    });
}

TEST(HostOf, BytesBesideTheAllowedRangesAreRefused) {
    // Each byte next to a range of letters or digits, or beside "-" and ".", in a bare host, in an
    // address and in an address with capitals: refused wherever it stands in the host.
    for (const char c : std::string("@[`{/:,\x7f\x80")) {
        const std::string inside = std::string("exa") + c + "mple.com";
        for (const std::string& input :
             {inside, "https://" + inside + "/", "HTTPS://EXA" + std::string(1, c) + "MPLE.COM/"}) {
            EXPECT_EQ(hostOf(input), std::nullopt) << "input: \"" << input << "\"";
        }
    }
    expectTable({
        {"a-0.z9", "a-0.z9"},
        {"https://A-0.Z9/", "a-0.z9"},
        {"A-0.Z9", "a-0.z9"},
    });
}

TEST(HostOf, TrimsBlanksAtEitherEndAlone) {
    expectTable({
        {"example.com\t", "example.com"},
        {"\nexample.com", "example.com"},
        {"example.com ", "example.com"},
        {"example.com/\u00A0", "example.com"},
        {"\u3000https://example.com/", "example.com"},
        {"\x01example.com", std::nullopt},  // a control byte is no blank
        {"example.com\x7f", std::nullopt},
    });
}

TEST(HostOf, SchemeMarkerOnlyInsideTheQueryLeavesTheAddressWithoutScheme) {
    // With "://" somewhere in the text nothing is put in front, and the text has no scheme of its
    // own.
    expectTable({
        {"example.com/?next=https://other.com", std::nullopt},
        {"example.com?u=http://other.com", std::nullopt},
        {"example.com#https://other.com", std::nullopt},
        {"https://example.com/?next=https://other.com", "example.com"},
    });
}

TEST(HostOf, MendedSingleLabelsAreRefused) {
    // A single label followed by dots, or "www." and one label, is no site: refused, since a rule
    // made of it could never match anything.
    expectTable({
        {"com.", std::nullopt},
        {"com...", std::nullopt},
        {"www.com", std::nullopt},
        {"www.com.", std::nullopt},
        {"https://www.com/", std::nullopt},
        {"www.", std::nullopt},
        {"www.co.uk", "co.uk"},
        // Two of them: the second is kept only when the host after it is dotted.
        {"www.www.oo", std::nullopt},
        {"WWW.www.com.", std::nullopt},
        {"www.www.co.uk", "www.co.uk"},
        {"www.www.www.oo", std::nullopt},
    });
}

// A browser gives an internationalised host in its ASCII form ("xn--" and Punycode), the person
// types its letters: both read as the letters, so a site typed in letters guards its pages.
TEST(HostOf, ReadsPunycodeLabelsAsTheirLetters) {
    expectTable({
        {"https://xn--bcher-kva.de/list", "bücher.de"},
        {"XN--BCHER-KVA.DE", "bücher.de"},
        {"https://www.xn--bcher-kva.de/", "bücher.de"},
        {"shop.xn--mnchen-3ya.de", "shop.münchen.de"},
        {"xn--fiqs8s.cn", "中国.cn"},
        {"xn--hxajbheg2az3al.gr", "παράδειγμα.gr"},
        {"xn--fiqs8s.xn--bcher-kva.de", "中国.bücher.de"},
        // Labels that do not decode to letters beyond ASCII stay as they are.
        {"xn--.com", "xn--.com"},
        {"xn--www-.example.com", "xn--www-.example.com"},
        {"xn--abc-.example.com", "xn--abc-.example.com"},
        {"xn--99999999999999.com", "xn--99999999999999.com"},
        {"xn--tda833n.com", "xn--tda833n.com"},          // a label that would hold "€"
        {"xn--ab-xka6629b.com", "xn--ab-xka6629b.com"},  // or an ideographic full stop
        {"axn--bcher-kva.de", "axn--bcher-kva.de"},
        // Labels that decode but that IDNA refuses stay as they are too: no browser shows them.
        {"xn--bcher-2pa.de", "xn--bcher-2pa.de"},            // a capital: "bÜcher"
        {"xn--bucher-xyd.de", "xn--bucher-xyd.de"},          // "u" and a combining diaeresis
        {"xn--ab---3ra.de", "xn--ab---3ra.de"},              // "ab--ü": hyphens third and fourth
        {"xn---bcher-4ya.de", "xn---bcher-4ya.de"},          // "-bücher"
        {"xn--cher-zra77610b.de", "xn--cher-zra77610b.de"},  // a full-width "ｂ"
        {"xn--1-2hcy8a5an.co.il", "xn--1-2hcy8a5an.co.il"},  // right to left, a digit first
        {"xn--1-1hcy8a5an.co.il", "עברית1.co.il"},           // …and last, as it may be
        {"xn--fa-hia.de", "faß.de"},                         // "ß" stays itself
    });
    EXPECT_EQ(
        matchingRuleDomain("https://shop.xn--bcher-kva.de/", std::vector<std::string>{"Bücher.de"}),
        "Bücher.de");
}

// Inputs glued together from `pieces` (1 to `longest` of them), from a fixed seed so a failure
// repeats.
std::vector<std::string> gluedInputs(const std::vector<std::string>& pieces, std::uint64_t state,
                                     int count, std::uint64_t longest) {
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<std::string> inputs;
    inputs.reserve(std::size_t(count));
    for (int round = 0; round < count; ++round) {
        std::string input;
        const auto length = 1 + next() % longest;
        for (std::uint64_t i = 0; i < length; ++i) input += pieces[next() % pieces.size()];
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// Whatever hostOf gives, hostOf takes back: unchanged, or with one more leading "www." dropped.
// A result it refused would become a stored rule that never matches.
TEST(HostOf, EveryResultNormalisesAgain) {
    const std::vector<std::string> pieces{
        "www.", "WWW.", "w",  "ww",     ".",    "..",      "a",        "Oo",     "-",   "1", "co",
        "Ã", "Ä°",   "Î£", "áº", " ",    "http://", "https://", "ftp://", ":80", "/", "?q",
        "#f",   "@",    "_",  "â¨", "xn--", "XN--",    "kva",      "bcher-", "9z"};
    std::size_t accepted = 0;
    for (const std::string& input : gluedInputs(pieces, 0x9E3779B97F4A7C15ull, 100'000, 9)) {
        const auto host = hostOf(input);
        if (!host) continue;
        ++accepted;
        const auto again = hostOf(*host);
        ASSERT_TRUE(again) << "input \"" << input << "\" gave \"" << *host << "\"";
        if (*again != *host) {
            EXPECT_TRUE(host->starts_with("www.") && *again == host->substr(4))
                << "input \"" << input << "\" gave \"" << *host << "\", then \"" << *again << "\"";
        }
    }
    EXPECT_GT(accepted, 1000u);  // the generator reaches the interesting cases
}

// A bare host (the form a verdict's domain and a rule's are kept in) reads as the address it
// stands for: the quick answer for hosts already in normal form agrees with the full reading.
TEST(HostOf, ABareHostReadsAsTheAddressItStandsFor) {
    const std::vector<std::string> pieces{"www.", "WWW.", "w", ".",  "..", "a",
                                          "Oo",   "-",    "1", "co", "x",  std::string(60, 'b')};
    std::size_t accepted = 0;
    for (const std::string& input : gluedInputs(pieces, 0x2545F4914F6CDD1Dull, 50'000, 8)) {
        const auto host = hostOf(input);
        if (host) ++accepted;
        ASSERT_EQ(host, hostOf("https://" + input + "/")) << "input \"" << input << "\"";
        if (host) {
            ASSERT_EQ(hostOf(*host), hostOf("https://" + *host + "/")) << *host;
        }
    }
    EXPECT_GT(accepted, 1000u);
}

TEST(HostOf, HostLengthIsLimitedTo253Bytes) {
    auto hostOfLength = [](std::size_t n) {
        std::string h;
        while (h.size() + 4 < n) h += "abc.";
        h += std::string(n - h.size(), 'x');
        return h;
    };
    const std::string ok = hostOfLength(253);
    const std::string tooLong = hostOfLength(254);
    ASSERT_EQ(ok.size(), 253u);
    ASSERT_EQ(tooLong.size(), 254u);
    EXPECT_EQ(hostOf(ok), ok);
    EXPECT_EQ(hostOf(tooLong), std::nullopt);
    EXPECT_EQ(hostOf("https://" + tooLong + "/"), std::nullopt);
    // The length is measured before the trailing dot is cut.
    EXPECT_EQ(hostOf(hostOfLength(252) + "."), hostOfLength(252));
    EXPECT_EQ(hostOf(ok + "."), std::nullopt);
    // A long path costs nothing and does not count.
    EXPECT_EQ(hostOf("example.com/" + std::string(100000, 'a')), "example.com");
}

TEST(HostOf, IllFormedTextNeverPasses) {
    expectTable({
        {std::string("exa\xff"
                     "mple.com"),
         std::nullopt},
        {std::string("\xe2\x80"), std::nullopt},
        {std::string("example.com\xc3"), std::nullopt},
        {std::string("example.com/\xff\xfe"), "example.com"},
        {std::string("\0example.com", 12), std::nullopt},
    });
}

TEST(MatchingRuleDomain, MatchesTheDomainAndItsSubdomainsOnly) {
    const std::vector<std::string> table{"example.com", "Bet.Example.org", "www.casino.net"};
    EXPECT_EQ(matchingRuleDomain("example.com", table), "example.com");
    EXPECT_EQ(matchingRuleDomain("https://a.b.example.com/x", table), "example.com");
    EXPECT_EQ(matchingRuleDomain("notexample.com", table), std::nullopt);
    EXPECT_EQ(matchingRuleDomain("live.bet.example.org", table), "Bet.Example.org");  // as stored
    EXPECT_EQ(matchingRuleDomain("casino.net", table), "www.casino.net");
    EXPECT_EQ(matchingRuleDomain("example.org", table), std::nullopt);
    EXPECT_EQ(matchingRuleDomain("not a host", table), std::nullopt);

    const std::set<std::string> withBroken{"bad_domain.com", "example.com"};
    EXPECT_EQ(matchingRuleDomain("www.example.com", withBroken), "example.com");
    const std::vector<std::string_view> views{"example.com"};
    EXPECT_EQ(matchingRuleDomain("m.example.com", views), "example.com");
}

}  // namespace
}  // namespace lumivex
