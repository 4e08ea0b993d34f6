#include "lumivex/platform/Host.h"

#include "lumivex/platform/Text.h"

namespace lumivex::Detector {

namespace {

// A host longer than this cannot come out at 253 bytes or fewer, whatever lower-casing does to
// it (no scalar shrinks to less than a third of its bytes), so longer ones are refused before
// any work is spent on them.
constexpr std::size_t kMaxHostBytes = 253;
constexpr std::size_t kMaxRawHostBytes = kMaxHostBytes * 3;

bool asciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Where the first of the characters in `set` stands in `s`, or npos. A plain loop: the standard
// find_first_of looks each byte up in the set with a call of its own, and this runs on every
// address a tick reads.
template <std::size_t N>
std::size_t firstOf(std::string_view s, const char (&set)[N]) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::size_t j = 0; j + 1 < N; ++j) {
            if (s[i] == set[j]) return i;
        }
    }
    return std::string_view::npos;
}

// The host part of an address, as written, following the generic URI syntax: an optional
// scheme, "//" and the authority up to the first "/", "?" or "#"; the authority's port is cut
// off. `implicitHttps` reads the text as if "https://" stood in front of it. None when the
// address has no http or https scheme, no authority, a user name or password (any "@"), an
// IP literal in brackets, or a port that is not all digits.
std::optional<std::string_view> rawHost(std::string_view address, bool implicitHttps) {
    std::string_view rest = address;
    if (!implicitHttps) {
        const std::size_t colon = firstOf(rest, ":/?#");
        if (colon == std::string_view::npos || rest[colon] != ':')
            return std::nullopt;  // no scheme
        const std::string_view scheme = rest.substr(0, colon);
        if (!asciiEqualsIgnoringCase(scheme, "http") && !asciiEqualsIgnoringCase(scheme, "https")) {
            return std::nullopt;
        }
        rest = rest.substr(colon + 1);
        if (rest.substr(0, 2) != "//") return std::nullopt;  // no authority, so no host
        rest = rest.substr(2);
    }
    const std::string_view authority = rest.substr(0, firstOf(rest, "/?#"));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    if (!authority.empty() && authority.front() == '[') return std::nullopt;
    const std::size_t portStart = authority.find(':');
    if (portStart != std::string_view::npos) {
        for (const char c : authority.substr(portStart + 1)) {
            if (c < '0' || c > '9') return std::nullopt;
        }
    }
    return authority.substr(0, portStart);
}

bool isAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool hostCharactersAllowed(std::string_view host) {
    if (isAscii(host)) {
        for (const char c : host) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!ok) return false;
        }
        return true;
    }
    for (const char32_t c : text::decode(host)) {
        if (!(text::isAlphanumeric(c) || c == U'-' || c == U'.')) return false;
    }
    return true;
}

// For a host of ASCII characters only: whether it holds a dot, no two dots in a row and only
// letters, digits, "-" and "." (what hostOf asks of every host). None when it holds any other
// byte, for the checks that lower-case it first.
std::optional<bool> checkedAsciiHost(std::string_view s) {
    bool dotted = false;
    bool wellFormed = true;
    char previous = 0;
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (c == '.') {
            if (previous == '.') wellFormed = false;
            dotted = true;
        } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-')) {
            wellFormed = false;
        }
        previous = c;
    }
    return dotted && wellFormed;
}

// Whether `s` is a host as hostOf gives it back: dotted, at most 253 bytes of lower-case ASCII
// letters, digits, "-" and ".", without an empty label inside, a final dot or a leading "www.".
// hostOf returns such a host unchanged, and many of the addresses it is asked about (a verdict's
// domain, a rule's) are hosts it made before.
bool isNormalHost(std::string_view s) {
    if (s.empty() || s.size() > kMaxHostBytes || s.back() == '.' || s.starts_with("www.")) {
        return false;
    }
    bool dotted = false;
    char previous = 0;
    for (const char c : s) {
        if (c == '.') {
            if (previous == '.') return false;
            dotted = true;
        } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
        previous = c;
    }
    return dotted;
}

}  // namespace

std::optional<std::string> hostOf(std::string_view input) {
    if (isNormalHost(input)) return std::string(input);
    const std::string_view text = text::trimmedView(input);
    if (text.empty() || text == "missing value") return std::nullopt;
    if (text.find('\\') != std::string_view::npos) return std::nullopt;

    const bool implicitHttps = text.find("://") == std::string_view::npos;
    const auto raw = rawHost(text, implicitHttps);
    if (!raw || raw->empty() || raw->size() > kMaxRawHostBytes) return std::nullopt;

    // An ASCII host (nearly every one) is checked where it stands, in one pass, and lower-cased
    // once, at the end: lower case changes neither its length, its dots nor which characters it
    // may hold, and "www." is matched in either case. Any other host is lower-cased first.
    const auto ascii = checkedAsciiHost(*raw);
    std::string lowered;
    if (!ascii) lowered = text::lowercase(*raw);
    std::string_view host = ascii ? *raw : std::string_view(lowered);
    if (host.empty() || host.size() > kMaxHostBytes) return std::nullopt;
    if (ascii) {
        if (!*ascii) return std::nullopt;
    } else {
        if (host.find('.') == std::string_view::npos || host.find("..") != std::string_view::npos)
            return std::nullopt;
        if (!hostCharactersAllowed(host)) return std::nullopt;
    }

    const auto startsWithWww = [](std::string_view s) {
        return s.size() >= 4 && asciiEqualsIgnoringCase(s.substr(0, 4), "www.");
    };
    while (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return std::nullopt;
    if (startsWithWww(host)) host.remove_prefix(4);
    // What is left must still be dotted: "com." or "www.com" would otherwise come out as a bare
    // label that no address ever normalises to. And it must normalise again: a host that began
    // with "www." twice keeps the second one, which the next pass drops, and so on, so the host
    // must stay dotted with every leading "www." gone ("www.www.oo" would otherwise give
    // "www.oo", a host this function refuses).
    std::string_view bare = host;
    while (startsWithWww(bare)) bare.remove_prefix(4);
    if (bare.find('.') == std::string_view::npos) return std::nullopt;
    return ascii ? text::asciiLowercase(host) : std::string(host);
}

namespace detail {

bool hostIsWithin(std::string_view normalHost, std::string_view candidate) {
    const auto domain = hostOf(candidate);
    if (!domain) return false;
    if (normalHost == *domain) return true;
    return normalHost.size() > domain->size() && normalHost.ends_with(*domain) &&
           normalHost[normalHost.size() - domain->size() - 1] == '.';
}

}  // namespace detail
}  // namespace lumivex::Detector
