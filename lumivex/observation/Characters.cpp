#include "lumivex/observation/Characters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

#include "lumivex/platform/Text.h"

namespace lumivex::characters {

namespace {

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

// One character break iterator per thread, made on first use and reused.
icu::BreakIterator* iterator() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return it.get();
}

// Walks character boundaries from the start; returns the byte offset after `count` characters
// (or the end) and, through `walked`, how many characters were passed.
std::size_t advance(std::string_view s, std::size_t count, std::size_t& walked) {
    walked = 0;
    if (s.empty() || count == 0) return 0;
    icu::BreakIterator* it = iterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut =
        it ? utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status) : nullptr;
    if (!it || !ut || U_FAILURE(status)) {
        if (ut) utext_close(ut);
        // Without ICU data, scalars stand in for characters.
        std::size_t i = 0;
        while (i < s.size() && walked < count) {
            char32_t c = 0;
            const std::size_t len = scalarAt(s, i, c);
            i += len == 0 ? 1 : len;
            ++walked;
        }
        return i;
    }
    it->setText(ut, status);
    std::size_t end = 0;
    while (walked < count) {
        const int32_t next = it->next();
        if (next == icu::BreakIterator::DONE) break;
        end = static_cast<std::size_t>(next);
        ++walked;
    }
    // Detach the iterator from the text before the text goes away.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    it->setText(empty, status);
    utext_close(ut);
    if (empty) utext_close(empty);
    return std::min(end, s.size());
}

}  // namespace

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

std::size_t countUpTo(std::string_view s, std::size_t limit) {
    std::size_t walked = 0;
    advance(s, limit, walked);
    return walked;
}

std::string_view prefix(std::string_view s, std::size_t count) {
    std::size_t walked = 0;
    return s.substr(0, advance(s, count, walked));
}

}  // namespace lumivex::characters
