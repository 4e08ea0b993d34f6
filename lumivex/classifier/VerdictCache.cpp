#include "lumivex/classifier/VerdictCache.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "lumivex/platform/text/AsciiWords.h"
#include "lumivex/platform/text/ShortTextHash.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

bool isWhiteSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool hasNumericType(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// The longest prefix of `s` that holds at most `limit` characters, cut the way a character-by-
// character builder stops: right after the first scalar of the character that reaches the limit.
std::string_view cutAtCharacters(std::string_view s, std::size_t limit, std::size_t scalars) {
    if (scalars <= limit) return s;  // never more characters than scalars
    const auto bounds = text::graphemeBoundaries(s);
    if (bounds.size() - 1 < limit) return s;
    const std::size_t start = bounds[limit - 1];  // where the limit-th character begins
    std::size_t end = start + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    return s.substr(0, end);
}

// Appends `s` in lower case when it is all ASCII, in one pass; false, with `out` as it was, when
// it is not.
bool appendAsciiLowercase(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out.resize(start + s.size());
    char* const written = out.data() + start;
    unsigned char bytes = 0;  // every byte or'ed: its high bit tells a byte that is not ASCII
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        bytes |= c;
        written[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (bytes < 0x80) return true;
    out.resize(start);
    return false;
}

}  // namespace

std::string VerdictCache::key(std::string_view host, std::string_view text) {
    // Lower case through ICU only where it can differ from ASCII's. An ASCII host is lowered as
    // it is written into the key, which has room for the tab and the ASCII text below already:
    // most keys are allocated once.
    std::string key;
    key.reserve(host.size() + 1 + std::min(text.size(), keyTextLimit));
    if (!appendAsciiLowercase(key, host)) key = text::lowercase(host);
    key.push_back('\t');

    // The key is made for every classification, cached or not: ASCII text (most of it) is read
    // byte by byte with the same properties looked up once, and written in lower case straight
    // into the key. Each of its bytes is a character (no carriage return is kept to pair with a
    // line feed), so the cut falls after 1500 kept bytes. The text is found to be ASCII as it is
    // read (the part after the cut is checked alone); any other text is keyed below.
    {
        // What each ASCII byte writes: its lower case, a blank for white space (written once for
        // a run), or nothing for a numeric character (which keeps the white-space flag).
        constexpr std::uint16_t kBlank = 0x100;
        constexpr std::uint16_t kDropped = 0x101;
        static const auto written = [] {
            std::array<std::uint16_t, 128> table{};
            for (char32_t c = 0; c < 128; ++c) {
                if (isWhiteSpace(c)) {
                    table[c] = kBlank;
                } else if (hasNumericType(c)) {
                    table[c] = kDropped;
                } else {
                    table[c] = static_cast<std::uint16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                }
            }
            return table;
        }();
        // Written into room made once, then cut to what was kept.
        const std::size_t start = key.size();
        const std::size_t room = std::min(text.size(), keyTextLimit);
        key.resize(start + room);
        char* const first = key.data() + start;
        char* const last = key.data() + key.size();
        char* out = first;
        bool afterSpace = true;
        // False for a byte that is not ASCII.
        const auto take = [&](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x80) return false;
            const std::uint16_t w = written[c];
            if (w < kBlank) {
                *out++ = static_cast<char>(w);
                afterSpace = false;
            } else if (w == kBlank) {
                if (!afterSpace) *out++ = ' ';
                afterSpace = true;
            }
            return true;
        };
        bool ascii = true;
        std::size_t read = 0;
        // Each byte writes one at most, so the first `room` bytes always find room.
        for (; read < room; ++read) {
            if (!take(text[read])) {
                ascii = false;
                break;
            }
        }
        for (; ascii && read < text.size() && out != last; ++read) {
            if (!take(text[read])) ascii = false;
        }
        if (ascii && text::words::isAscii(text.substr(read))) {
            key.resize(start + static_cast<std::size_t>(out - first));
            return key;
        }
        key.resize(start);
    }

    std::string normalised;
    normalised.reserve(std::min(text.size(), keyTextLimit * 4));
    std::size_t scalars = 0;
    bool afterSpace = true;
    for (const char32_t c : text::decode(text)) {
        if (isWhiteSpace(c)) {
            if (!afterSpace) {
                normalised.push_back(' ');
                ++scalars;
            }
            afterSpace = true;
        } else if (!hasNumericType(c)) {  // as above
            text::appendUtf8(normalised, c);
            ++scalars;
            afterSpace = false;
        }
    }
    key += text::lowercase(cutAtCharacters(normalised, keyTextLimit, scalars));
    return key;
}

VerdictCache::Key::Key(std::string text) : text_(std::move(text)), hash_(shortTextHash(text_)) {}

std::optional<CachedVerdict> VerdictCache::lookup(const Key& key, TimeInterval now,
                                                  bool accurateReady) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    const CachedVerdict& verdict = it->second.verdict;
    if (now - verdict.at < lifetime && (verdict.gemma || !accurateReady)) return verdict;
    order_.erase(it->second.place);
    entries_.erase(it);
    return std::nullopt;
}

void VerdictCache::store(Key key, NativeResult result, TimeInterval now, bool gemma) {
    // No text is hashed here: the keys carry their hashes, the new one and the evicted one alike.
    CachedVerdict verdict{std::move(result), now, gemma};
    if (const auto it = entries_.find(key); it != entries_.end()) {
        it->second.verdict = std::move(verdict);  // the entry keeps its place
        return;
    }
    if (order_.size() < capacity) {
        const auto it = entries_.try_emplace(std::move(key)).first;
        it->second.verdict = std::move(verdict);
        it->second.place = order_.insert(order_.end(), &it->first);
        return;
    }
    // Past the capacity the new key takes the oldest entry's element of the map, and its place in
    // the order, which moves to the end: nothing is allocated or freed but the keys' texts.
    auto node = entries_.extract(entries_.find(*order_.front()));
    node.key() = std::move(key);
    node.mapped().verdict = std::move(verdict);
    const auto it = entries_.insert(std::move(node)).position;
    order_.splice(order_.end(), order_, order_.begin());
    order_.back() = &it->first;
    it->second.place = std::prev(order_.end());
}

std::vector<std::string> VerdictCache::order() const {
    std::vector<std::string> keys;
    keys.reserve(order_.size());
    for (const Key* key : order_) keys.push_back(key->text());
    return keys;
}

void VerdictCache::clear() {
    entries_.clear();
    order_.clear();
}

}  // namespace lumivex
