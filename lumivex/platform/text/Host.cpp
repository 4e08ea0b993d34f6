#include "lumivex/platform/text/Host.h"

#include <unicode/uidna.h>

#include <array>
#include <cstdint>

#include "lumivex/platform/text/AsciiWords.h"
#include "lumivex/platform/text/Text.h"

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

// What hostOf needs to know of a byte, one table look-up per byte instead of a chain of range
// tests.
enum ByteClass : std::uint8_t {
    kLowerHostByte = 1 << 0,  // "a"-"z", "0"-"9", "-": what a normal host holds besides dots
    kUpperByte = 1 << 1,      // "A"-"Z"
    kDotByte = 1 << 2,
    kPathByte = 1 << 3,   // "/", "?", "#": where an authority ends
    kColonByte = 1 << 4,  // where a scheme ends
    kNonAsciiByte = 1 << 5,
    kAtByte = 1 << 6,    // "@": a user name or password before the host
    kHostByte = 1 << 7,  // an ASCII letter, digit, "-" or "."
};

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        std::uint8_t bits = 0;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') bits |= kLowerHostByte;
        if (c >= 'A' && c <= 'Z') bits |= kUpperByte;
        if (c == '.') bits |= kDotByte;
        if (c == '/' || c == '?' || c == '#') bits |= kPathByte;
        if (c == ':') bits |= kColonByte;
        if (c >= 0x80) bits |= kNonAsciiByte;
        if (c == '@') bits |= kAtByte;
        if (bits & (kLowerHostByte | kUpperByte | kDotByte)) bits |= kHostByte;
        table[static_cast<std::size_t>(c)] = bits;
    }
    return table;
}();

std::uint8_t classOf(char c) {
    return kByteClasses[static_cast<unsigned char>(c)];
}

// Where the first byte of any of the `classes` stands in `s`, or npos.
std::size_t firstOf(std::string_view s, std::uint8_t classes) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (classOf(s[i]) & classes) return i;
    }
    return std::string_view::npos;
}

// The classes any of a host's bytes has, those all of them have, and whether two dots stand in a
// row.
struct HostBytes {
    std::uint8_t any = 0;
    std::uint8_t all = 0xFF;
    bool doubleDot = false;
};

// The host part of an address, as written, with its bytes' classes.
struct RawHost {
    std::string_view host;
    HostBytes bytes;
};

// The host part of an address following the generic URI syntax: an optional scheme, "//" and the
// authority up to the first "/", "?" or "#"; the authority's port is cut off. `implicitHttps`
// reads the text as if "https://" stood in front of it. None when the address has no http or
// https scheme, no authority, a user name or password (any "@"), an IP literal in brackets, or a
// port that is not all digits. The host's bytes are classed in the same pass that finds its end.
std::optional<RawHost> rawHost(std::string_view address, bool implicitHttps) {
    std::string_view rest = address;
    if (!implicitHttps) {
        const std::size_t colon = firstOf(rest, kColonByte | kPathByte);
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
    HostBytes bytes;
    std::uint8_t pairs = 0;  // the classes a byte shares with the one before it
    std::uint8_t previous = 0;
    std::size_t end = 0;
    for (; end < rest.size(); ++end) {
        const std::uint8_t current = classOf(rest[end]);
        if (current & (kPathByte | kColonByte)) break;
        bytes.any |= current;
        bytes.all &= current;
        pairs |= static_cast<std::uint8_t>(previous & current);
        previous = current;
    }
    bytes.doubleDot = (pairs & kDotByte) != 0;
    const std::string_view host = rest.substr(0, end);
    if (end < rest.size() && rest[end] == ':') {
        for (++end; end < rest.size() && !(classOf(rest[end]) & kPathByte); ++end) {
            if (rest[end] < '0' || rest[end] > '9') return std::nullopt;  // "@" among them
        }
    }
    if (bytes.any & kAtByte) return std::nullopt;
    if (!host.empty() && host.front() == '[') return std::nullopt;
    return RawHost{host, bytes};
}

bool hostCharactersAllowed(std::string_view host) {
    if (text::words::isAscii(host)) {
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

// Whether `s` is a host as hostOf gives it back: dotted, at most 253 bytes of lower-case ASCII
// letters, digits, "-" and ".", without an empty label, a leading or final dot or a leading "www.".
// hostOf returns such a host unchanged, and many of the addresses it is asked about (a verdict's
// domain, a rule's) are hosts it made before.
bool isNormalHost(std::string_view s) {
    if (s.empty() || s.size() > kMaxHostBytes || s.front() == '.' || s.back() == '.' ||
        s.starts_with("www.")) {
        return false;
    }
    std::uint8_t classes = 0;
    std::uint8_t previous = 0;
    for (const char c : s) {
        const std::uint8_t current = classOf(c);
        // Any other byte, or a dot after a dot, ends it (an address stops at its scheme's colon).
        if ((current & (kLowerHostByte | kDotByte)) == 0 || (previous & current & kDotByte) != 0)
            return false;
        classes |= current;
        previous = current;
    }
    return (classes & kDotByte) != 0;
}

// ---- Internationalised names ----
//
// A browser gives the address of a page whose host holds letters beyond ASCII in the host's
// ASCII form: each such label written "xn--" and its Punycode (RFC 3492), as "xn--bcher-kva.de"
// for "bücher.de". The person types the letters. Both come to the same normal form, the letters:
// what the person typed, and what Rules shows.

constexpr std::string_view kAcePrefix = "xn--";

// The UTS #46 processor that reads "xn--" labels: non-transitional, with the hyphen, context and
// bidirectional checks, so a label no registry would take is refused rather than shown. Made once
// and shared: ICU's processor is safe to use from several threads. None when ICU cannot make one.
const UIDNA* idna() {
    static const UIDNA* const processor = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI |
                                          UIDNA_CHECK_CONTEXTJ | UIDNA_CHECK_CONTEXTO,
                                      &status);
        if (U_FAILURE(status)) {
            if (made) uidna_close(made);
            return static_cast<UIDNA*>(nullptr);
        }
        return made;
    }();
    return processor;
}

// The letters of a label written "xn--" and its Punycode, lower-cased; none when it does not
// decode, fails the IDNA checks, holds no letter beyond ASCII (no encoder writes such a label) or
// holds characters no host label holds.
std::optional<std::string> punycodeLabel(std::string_view label) {
    constexpr std::size_t kMaxLabelBytes = 63;
    const UIDNA* processor = idna();
    if (!processor || label.size() > kMaxLabelBytes) return std::nullopt;
    // Each scalar a label decodes to takes at least one of its bytes, and at most four bytes of
    // UTF-8; were ICU to need more, it says so and the label is refused.
    std::array<char, kMaxLabelBytes * 4> out{};
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uidna_labelToUnicodeUTF8(processor, label.data(), static_cast<int32_t>(label.size()),
                                 out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (U_FAILURE(status) || info.errors != 0 || length <= 0 ||
        static_cast<std::size_t>(length) > out.size()) {
        return std::nullopt;
    }
    std::string letters =
        text::lowercase(std::string_view(out.data(), static_cast<std::size_t>(length)));
    bool beyondAscii = false;
    for (const char32_t c : text::decode(letters)) {
        if (!(text::isAlphanumeric(c) || c == U'-')) return std::nullopt;
        beyondAscii = beyondAscii || c >= 0x80;
    }
    if (!beyondAscii) return std::nullopt;
    return letters;
}

// The host with each "xn--" label in its letters; a label that does not decode stays as it is,
// and so does the whole host when its letters would make it longer than a host may be.
std::string withLettersForPunycode(std::string host) {
    std::string out;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const std::string_view label = std::string_view(host).substr(start, end - start);
        if (start > 0) out += '.';
        const auto letters = label.starts_with(kAcePrefix) ? punycodeLabel(label) : std::nullopt;
        out += letters ? std::string_view(*letters) : label;
        start = end + 1;
    }
    if (out.size() > kMaxHostBytes) return host;
    return out;
}

// Whether any label of a lower-case host begins with "xn--".
bool hasPunycodeLabel(std::string_view host) {
    for (std::size_t at = host.find(kAcePrefix); at != std::string_view::npos;
         at = host.find(kAcePrefix, at + 1)) {
        if (at == 0 || host[at - 1] == '.') return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> hostOf(std::string_view input) {
    if (isNormalHost(input) && !hasPunycodeLabel(input)) return std::string(input);
    // Text that begins and ends with a visible ASCII byte has nothing to trim.
    const auto visible = [](char c) { return c > ' ' && c < 0x7F; };
    const bool untrimmed = !input.empty() && visible(input.front()) && visible(input.back());
    const std::string_view text = untrimmed ? input : text::trimmedView(input);
    if (text.empty() || text == "missing value") return std::nullopt;
    if (text.find('\\') != std::string_view::npos) return std::nullopt;

    const bool implicitHttps = text.find("://") == std::string_view::npos;
    const auto raw = rawHost(text, implicitHttps);
    if (!raw || raw->host.empty() || raw->host.size() > kMaxRawHostBytes) return std::nullopt;

    // An ASCII host (nearly every one) is checked where it stands, in one pass, and lower-cased
    // once, at the end: lower case changes neither its length, its dots nor which characters it
    // may hold, and "www." is matched in either case. Any other host is lower-cased first.
    const HostBytes& bytes = raw->bytes;
    const bool ascii = (bytes.any & kNonAsciiByte) == 0;
    std::string lowered;
    if (!ascii) lowered = text::lowercase(raw->host);
    std::string_view host = ascii ? raw->host : std::string_view(lowered);
    if (host.empty() || host.size() > kMaxHostBytes) return std::nullopt;
    if (ascii) {
        // Dotted, no two dots in a row, and only letters, digits, "-" and ".".
        if ((bytes.all & kHostByte) == 0 || (bytes.any & kDotByte) == 0 || bytes.doubleDot) {
            return std::nullopt;
        }
    } else {
        if (host.find('.') == std::string_view::npos || host.find("..") != std::string_view::npos)
            return std::nullopt;
        if (!hostCharactersAllowed(host)) return std::nullopt;
    }

    const auto startsWithWww = [](std::string_view s) {
        return s.size() >= 4 && asciiEqualsIgnoringCase(s.substr(0, 4), "www.");
    };
    // A leading dot (".example.com", as a cookie's domain is written for a site and all below
    // it) names the same site as the host without it. No two dots stand in a row, so there is
    // at most one.
    if (host.front() == '.') host.remove_prefix(1);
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
    std::string normal(host);
    if (ascii && (bytes.any & kUpperByte) != 0) {
        for (char& c : normal) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (hasPunycodeLabel(normal)) return withLettersForPunycode(std::move(normal));
    return normal;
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
