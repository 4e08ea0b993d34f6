#include "lumivex/engine/dispatch/Interrupt.h"

#include "lumivex/platform/Host.h"
#include "lumivex/platform/Text.h"

namespace lumivex::Interrupt {

namespace {

constexpr std::string_view kExtensionScheme = "chrome-extension://";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return text::asciiLowercase(text.substr(0, prefix.size())) == text::asciiLowercase(prefix);
}

bool isWebAddress(std::string_view text) {
    return startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; none for a "%" not followed by two hexadecimal digits or for bytes that are
// not UTF-8 once decoded.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!text::isValidUtf8(out)) return std::nullopt;
    return out;
}

// The position of the first "?url=", "#url=", "&url=" (or "uri=") at or after `from`.
std::optional<std::size_t> addressParameter(std::string_view address, std::size_t from) {
    for (std::size_t i = from; i + 4 < address.size(); ++i) {
        const char c = address[i];
        if (c != '?' && c != '#' && c != '&') continue;
        const auto name = address.substr(i + 1, 4);
        if (name == "url=" || name == "uri=") return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> bundleIdentifier(std::string_view browserName) {
    for (const auto& [name, identifier] : kSupportedBrowsers) {
        if (name == browserName) return std::string(identifier);
    }
    return std::nullopt;
}

std::optional<std::string> sweepHost(std::string_view tabURL) {
    if (auto host = Detector::hostOf(tabURL)) return host;
    if (!startsWithIgnoringCase(tabURL, kExtensionScheme)) return std::nullopt;

    const auto query = tabURL.find_first_of("?#");
    if (query == std::string_view::npos) return std::nullopt;
    const auto match = addressParameter(tabURL, query);
    if (!match) return std::nullopt;
    const auto between = tabURL.substr(kExtensionScheme.size(), *match - kExtensionScheme.size());
    if (between.find("://") != std::string_view::npos) return std::nullopt;

    const auto rest = tabURL.substr(*match + 5);
    if (isWebAddress(rest)) return Detector::hostOf(rest);
    const auto value = rest.substr(0, rest.find_first_of("&#"));
    const auto decoded = percentDecoded(value);
    if (!decoded || !isWebAddress(*decoded)) return std::nullopt;
    return Detector::hostOf(*decoded);
}

bool closes(std::string_view tabHost, const std::set<std::string>& hosts) {
    const auto tab = Detector::hostOf(tabHost);
    if (!tab) return false;
    for (const auto& candidate : hosts) {
        const auto host = Detector::hostOf(candidate);
        if (!host) continue;
        if (*tab == *host) return true;
        if (tab->size() > host->size() && tab->ends_with(*host) &&
            (*tab)[tab->size() - host->size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

std::string CloseTally::fields() const {
    std::string out =
        ", tabs seen=" + std::to_string(tabsSeen) + ", matched=" + std::to_string(matched) +
        ", unreadable=" + std::to_string(unreadable) + ", no host=" + std::to_string(noHost) +
        ", windows=" + std::to_string(windows) + ", failed sends=" + std::to_string(failedSends);
    if (why) out += ", why=" + std::to_string(*why);
    return out;
}

}  // namespace lumivex::Interrupt
