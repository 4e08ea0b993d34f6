#include "lumivex/classifier/model/CoarseTail.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lumivex/classifier/model/Blake2s.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::CoarseTail {

namespace {

constexpr std::size_t maxTitleCharacters = 500;
constexpr std::size_t maxSpaces = 80;
constexpr std::size_t maxTagLength = 30;
constexpr std::uint32_t hostBuckets = 512;

bool inRange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

bool anyScalar(const std::u32string& scalars, char32_t lo, char32_t hi) {
    return std::any_of(scalars.begin(), scalars.end(),
                       [&](char32_t c) { return inRange(c, lo, hi); });
}

// The title's user-perceived characters, as byte strings.
std::vector<std::string_view> characters(std::string_view text) {
    const auto bounds = text::graphemeBoundaries(text);
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        out.push_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
    }
    return out;
}

bool isAsciiDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

bool isWhitespaceCharacter(std::string_view character) {
    const std::u32string scalars = text::decode(character);
    return !scalars.empty() && text::isWhitespaceOrNewline(scalars.front());
}

}  // namespace

bool containsEmoji(std::string_view text) {
    for (const char32_t c : text::decode(text)) {
        if (inRange(c, U'\U0001F300', U'\U0001FAFF') || inRange(c, U'\u2600', U'\u27BF') ||
            inRange(c, U'\u2300', U'\u23FF')) {
            return true;
        }
    }
    return false;
}

bool hasNotificationPrefix(std::string_view text) {
    const auto chars = characters(text);
    const std::size_t n = chars.size();
    if (n < 5 || chars[0] != "(") return false;
    std::size_t i = 1;
    while (i < n && isAsciiDigit(chars[i])) ++i;
    if (i == 1 || i >= n || chars[i] != ")") return false;
    return i + 1 < n && isWhitespaceCharacter(chars[i + 1]);
}

bool hasBracketTag(std::string_view text) {
    const auto isOpen = [](char32_t c) {
        return std::find(bracketOpen.begin(), bracketOpen.end(), c) != bracketOpen.end();
    };
    const auto isClose = [](char32_t c) {
        return std::find(bracketClose.begin(), bracketClose.end(), c) != bracketClose.end();
    };
    const std::u32string s = text::decode(text);
    const std::size_t n = s.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!isOpen(s[i])) continue;
        const std::size_t last = i + 1 + std::min(n - i - 2, maxTagLength);
        for (std::size_t j = i + 1; j <= last; ++j) {
            if (isClose(s[j])) {
                if (j > i + 1) return true;
                break;  // an empty tag: go on from the next position
            }
        }
    }
    return false;
}

int languageBucket(std::string_view text) {
    if (text.empty()) return 0;
    const std::u32string s = text::decode(text);
    if (anyScalar(s, U'\uAC00', U'\uD7AF')) return 4;
    if (anyScalar(s, U'\u3040', U'\u30FF')) return 3;
    if (anyScalar(s, U'\u4E00', U'\u9FFF')) return 2;
    if (anyScalar(s, U'A', U'Z') || anyScalar(s, U'a', U'z')) return 1;
    return 0;
}

int domainHashBucket(std::string_view host) {
    if (host.empty()) return 0;
    const auto d = BLAKE2s::digest(host, 32);
    const std::uint32_t first =
        static_cast<std::uint32_t>(d[0]) | static_cast<std::uint32_t>(d[1]) << 8 |
        static_cast<std::uint32_t>(d[2]) << 16 | static_cast<std::uint32_t>(d[3]) << 24;
    return static_cast<int>(first % hostBuckets);
}

Features features(std::string_view title, std::string_view host) {
    Features f{};
    const auto chars = characters(title);
    f[0] = static_cast<float>(std::min(chars.size(), maxTitleCharacters)) /
           static_cast<float>(maxTitleCharacters);
    f[1] = containsEmoji(title) ? 1.0f : 0.0f;
    f[2] = hasNotificationPrefix(title) ? 1.0f : 0.0f;
    f[3] = hasBracketTag(title) ? 1.0f : 0.0f;
    const auto spaces =
        static_cast<std::size_t>(std::count(chars.begin(), chars.end(), std::string_view(" ")));
    f[4] = static_cast<float>(std::min(spaces, maxSpaces)) / static_cast<float>(maxSpaces);
    f[5] = static_cast<float>(languageBucket(title));
    f[6] = static_cast<float>(domainHashBucket(host));
    return f;
}

}  // namespace lumivex::CoarseTail
