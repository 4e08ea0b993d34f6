#include "lumivex/observation/Host.h"

#include "lumivex/platform/Text.h"

namespace lumivex::Detector {

namespace {

// A host longer than this cannot come out at 253 bytes or fewer, whatever lower-casing does to
// it (no scalar shrinks to less than a third of its bytes), so longer ones are refused before
// any work is spent on them.
constexpr std::size_t kMaxHostBytes = 253;
constexpr std::size_t kMaxRawHostBytes = kMaxHostBytes * 3;

// Decodes the scalar that starts at `i`; its length, or 0 for an ill-formed sequence.
std::size_t scalarAt(std::string_view s, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    out = c;
    return len;
}

// White space and newlines are cut from both ends without decoding the middle, so a long
// address costs nothing beyond its ends.
std::string_view trimmed(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        char32_t c = 0;
        const std::size_t len = scalarAt(s, begin, c);
        if (len == 0 || !text::isWhitespaceOrNewline(c)) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
            --start;
        }
        char32_t c = 0;
        const std::size_t len = scalarAt(s, start, c);
        if (len != end - start || !text::isWhitespaceOrNewline(c)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

bool asciiEqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// The host part of an address, as written, following the generic URI syntax: an optional
// scheme, "//" and the authority up to the first "/", "?" or "#"; the authority's port is cut
// off. `implicitHttps` reads the text as if "https://" stood in front of it. None when the
// address has no http or https scheme, no authority, a user name or password (any "@"), an
// IP literal in brackets, or a port that is not all digits.
std::optional<std::string_view> rawHost(std::string_view address, bool implicitHttps) {
    std::string_view rest = address;
    if (!implicitHttps) {
        const std::size_t colon = rest.find_first_of(":/?#");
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
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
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

}  // namespace

std::optional<std::string> hostOf(std::string_view input) {
    const std::string_view text = trimmed(input);
    if (text.empty() || text == "missing value") return std::nullopt;
    if (text.find('\\') != std::string_view::npos) return std::nullopt;

    const bool implicitHttps = text.find("://") == std::string_view::npos;
    const auto raw = rawHost(text, implicitHttps);
    if (!raw || raw->empty() || raw->size() > kMaxRawHostBytes) return std::nullopt;

    std::string host = isAscii(*raw) ? text::asciiLowercase(*raw) : text::lowercase(*raw);
    if (host.empty() || host.size() > kMaxHostBytes) return std::nullopt;
    if (host.find('.') == std::string::npos || host.find("..") != std::string::npos)
        return std::nullopt;
    if (!hostCharactersAllowed(host)) return std::nullopt;

    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return std::nullopt;
    if (host.starts_with("www.")) host.erase(0, 4);
    // What is left must still be dotted: "com." or "www.com" would otherwise come out as a bare
    // label that no address ever normalises to.
    if (host.find('.') == std::string::npos) return std::nullopt;
    return host;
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
