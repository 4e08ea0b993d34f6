#include "lumivex/observation/Characters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "lumivex/platform/text/AsciiWords.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::characters {

namespace {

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

// Whether the eight bytes at `p` are all ASCII and none is a carriage return (the one ASCII byte
// that may join the next into one character).
bool plainAsciiWord(const char* p) {
    const std::uint64_t word = text::words::load(p);
    return text::words::allAscii(word) && !text::words::hasByte(word, '\r');
}

// Walks character boundaries from the start; returns the byte offset after `count` characters
// (or the end) and, through `walked`, how many characters were passed.
// ASCII text needs no break iterator: every byte is a character of its own except CR LF, which
// is one. Returns none (and the iterator decides) when a byte up to the cut, or the byte just
// after it (a combining mark would join the last character), is not ASCII.
std::optional<std::size_t> advanceAscii(std::string_view s, std::size_t count,
                                        std::size_t& walked) {
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    std::size_t i = 0;
    walked = 0;
    while (walked < count && i < s.size()) {
        // Eight bytes at once when all are ASCII and none is a carriage return: eight characters.
        if (count - walked >= 8 && s.size() - i >= 8 && plainAsciiWord(s.data() + i)) {
            i += 8;
            walked += 8;
            continue;
        }
        if (!ascii(s[i])) return std::nullopt;
        i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
        ++walked;
    }
    if (i < s.size() && !ascii(s[i])) return std::nullopt;
    return i;
}

std::size_t advance(std::string_view s, std::size_t count, std::size_t& walked) {
    walked = 0;
    if (s.empty() || count == 0) return 0;
    if (const auto end = advanceAscii(s, count, walked)) return *end;
    walked = 0;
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
            const std::size_t len = text::scalarAt(s, i, c);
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

std::size_t countUpTo(std::string_view s, std::size_t limit) {
    std::size_t walked = 0;
    advance(s, limit, walked);
    return walked;
}

std::string_view prefix(std::string_view s, std::size_t count) {
    // No text has more characters than bytes.
    if (s.size() <= count) return s;
    std::size_t walked = 0;
    return s.substr(0, advance(s, count, walked));
}

}  // namespace lumivex::characters
