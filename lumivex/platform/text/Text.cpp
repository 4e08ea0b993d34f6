#include "lumivex/platform/text/Text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <cstdio>
#include <memory>

#include "lumivex/platform/text/AsciiWords.h"

namespace lumivex::text {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar at `i`, advancing `i`; returns U+FFFD for an ill-formed sequence.
char32_t next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    std::size_t j = i + 1;
    for (int k = 1; k < len; ++k, ++j) {
        if (j >= s.size()) {
            i = j;
            return kReplacement;
        }
        const auto b = static_cast<unsigned char>(s[j]);
        if ((b & 0xC0) != 0x80) {
            i = j;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i = j;
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char32_t c : decode(s)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string fromUtf16(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

template <class Fn>
std::string mapCase(std::string_view s, Fn fn) {
    const std::u16string src = toUtf16(s);
    std::u16string dst(src.size() * 3 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = fn(dst.data(), static_cast<int32_t>(dst.size()), src.data(),
                         static_cast<int32_t>(src.size()), &status);
    if (U_FAILURE(status) || n < 0) return std::string(s);
    dst.resize(static_cast<std::size_t>(n));
    return fromUtf16(dst);
}
}  // namespace

std::u32string decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out.push_back(next(utf8, i));
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t c : scalars) appendUtf8(out, c);
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // An ASCII byte is a whole scalar: the text read on every tick is mostly these, and
        // eight of them are passed at once.
        if (bytes.size() - i >= 8) {
            if (words::allAscii(words::load(bytes.data() + i))) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t c = next(bytes, i);
        if (c == kReplacement) {
            // A genuine U+FFFD is three bytes EF BF BD.
            if (!(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) return false;
        }
    }
    return true;
}

std::string sanitizeUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    return encode(decode(bytes));
}

void sanitizeUtf8InPlace(std::string& bytes) {
    if (!isValidUtf8(bytes)) bytes = encode(decode(bytes));
}

bool isWhitespaceOrNewline(char32_t c) {
    // In ASCII the blank is the only space separator: no table is looked up for it.
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isAlphanumeric(char32_t c) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool isNumeric(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

std::string trim(std::string_view s) {
    const std::u32string scalars = decode(s);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isWhitespaceOrNewline(scalars[begin])) ++begin;
    while (end > begin && isWhitespaceOrNewline(scalars[end - 1])) --end;
    if (begin == 0 && end == scalars.size() && isValidUtf8(s)) return std::string(s);
    return encode(std::u32string_view(scalars).substr(begin, end - begin));
}

std::vector<std::size_t> graphemeBoundaries(std::string_view s) {
    std::vector<std::size_t> bounds;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        if (ut) utext_close(ut);
        // Without ICU data fall back to scalars.
        for (std::size_t i = 0; i < s.size();) {
            bounds.push_back(i);
            next(s, i);
        }
        bounds.push_back(s.size());
        return bounds;
    }
    it->setText(ut, status);
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) {
        bounds.push_back(static_cast<std::size_t>(p));
    }
    utext_close(ut);
    if (bounds.empty() || bounds.back() != s.size()) bounds.push_back(s.size());
    return bounds;
}

std::size_t graphemeCount(std::string_view s) {
    if (s.empty()) return 0;
    return graphemeBoundaries(s).size() - 1;
}

std::string graphemePrefix(std::string_view s, std::size_t count) {
    const auto bounds = graphemeBoundaries(s);
    if (count + 1 >= bounds.size()) return std::string(s);
    return std::string(s.substr(0, bounds[count]));
}

std::string asciiLowercase(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

std::string lowercase(std::string_view s) {
    return mapCase(s, [](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
        return u_strToLower(d, dn, src, sn, "", st);
    });
}

std::string foldCase(std::string_view s) {
    return mapCase(s, [](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
        return u_strFoldCase(d, dn, src, sn, U_FOLD_CASE_DEFAULT, st);
    });
}

std::size_t scalarAt(std::string_view s, std::size_t i, char32_t& out) {
    if (i >= s.size()) return 0;
    std::size_t j = i;
    const char32_t c = next(s, j);
    if (c == kReplacement && !(j - i == 3 && s.substr(i, 3) == "\xEF\xBF\xBD")) return 0;
    out = c;
    return j - i;
}

std::string_view trimmedView(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        char32_t c = 0;
        const std::size_t len = scalarAt(s, begin, c);
        if (len == 0 || !isWhitespaceOrNewline(c)) break;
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
        if (len != end - start || !isWhitespaceOrNewline(c)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::vector<std::string> split(std::string_view s, char separator, bool keepEmpty) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto pos = s.find(separator, start);
        const auto piece =
            s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        if (keepEmpty || !piece.empty()) parts.emplace_back(piece);
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string escapeLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string escapeForLog(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    const auto byteEscape = [&](unsigned char c) {
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        byteEscape(c);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
            ++i;
            continue;
        }
        char32_t scalar = 0;
        const std::size_t length = scalarAt(s, i, scalar);
        if (length == 0) {
            byteEscape(c);
            ++i;
            continue;
        }
        if ((scalar >= 0x80 && scalar <= 0x9F) || scalar == 0x2028 || scalar == 0x2029) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(scalar));
            out += buf;
        } else {
            out.append(s.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::optional<std::string> unescapeLog(std::string_view s) {
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                if (i + 2 >= s.size()) return std::nullopt;
                const int high = hexValue(s[i + 1]), low = hexValue(s[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                break;
            }
            case 'u': {
                if (i + 4 >= s.size()) return std::nullopt;
                unsigned value = 0;
                for (std::size_t k = 1; k <= 4; ++k) {
                    const int digit = hexValue(s[i + k]);
                    if (digit < 0) return std::nullopt;
                    value = value * 16 + static_cast<unsigned>(digit);
                }
                appendUtf8(out, static_cast<char32_t>(value));
                i += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace lumivex::text
