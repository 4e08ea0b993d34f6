#include "lumivex/platform/text/HashedSentenceEmbedding.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t kPrime = 1099511628211ULL;

// FNV-1a over whole scalars, so the hash never depends on the text's encoding.
constexpr std::uint64_t mix(std::uint64_t h, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        h ^= (value >> (8 * i)) & 0xFF;
        h *= kPrime;
    }
    return h;
}

// Feature families are kept apart by a leading tag.
constexpr std::uint32_t kWordTag = 0x110001;
constexpr std::uint32_t kPairTag = 0x110002;
constexpr std::uint32_t kGramTag = 0x110003;
constexpr std::uint32_t kGap = 0x110004;  // between the two words of a pair
constexpr std::uint32_t kRunGramTag = 0x110005;
constexpr std::uint32_t kTailTag = 0x110006;

constexpr double kWordWeight = 1.0;
constexpr double kPairWeight = 0.5;
constexpr double kGramWeight = 3.0;  // shared by all of one word's character n-grams
// Each word of a title's last part, and that part as a whole, count once more as the site's name.
constexpr double kTailWeight = 0.5;
// Longer runs (keys, hashes) give n-grams of their start only.
constexpr std::size_t kLongestGrammedWord = 48;
// Scripts written without spaces between words give character 1-, 2- and 3-grams instead of
// words; a bigram weighs about as much as a word.
constexpr double kRunGramWeight[] = {0.6, 1.0, 0.8};

// The terms of a text's features, in the order they were made: a text makes a few hundred, and
// collecting them keeps the work in a few kilobytes rather than spread over the whole vector.
struct Term {
    // The place in the high half, the term's number in the low half: sorting by key puts each
    // place's terms together in the order they were made, so a place's sum adds its terms in the
    // same order as adding them one by one into the whole vector would.
    std::uint64_t key;
    double weight;
};

struct Features {
    std::vector<Term>& terms;  // empty to begin with
};

void add(Features& v, std::uint64_t h, double weight) {
    // A final avalanche spreads FNV's weak low bits before the place is taken.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    const auto place = static_cast<std::uint64_t>(h % HashedSentenceEmbedding::kDimension);
    // Only a text of more than four billion terms could wrap the number, and that only reorders
    // a place's terms, never moves them to another place.
    const auto order = static_cast<std::uint64_t>(v.terms.size()) & 0xFFFFFFFFULL;
    v.terms.push_back({(place << 32) | order, (h >> 63) ? -weight : weight});
}

char32_t normalised(char32_t c) {
    if (u_isdigit(static_cast<UChar32>(c)) || text::isNumeric(c)) return U'0';
    // Full-width Latin letters, as Japanese and Chinese input methods write them, count as ASCII.
    if (c >= U'\uFF21' && c <= U'\uFF5A') c -= 0xFEE0;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// Han, Kana, Hangul, Thai and their neighbours are written without spaces between words, so a
// run of them is no word. Kana marks such as the prolonged sound mark carry the script of their
// neighbours and are found through their word-break class.
bool isUnspaced(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_HANGUL:
        case USCRIPT_THAI:
        case USCRIPT_LAO:
        case USCRIPT_KHMER:
        case USCRIPT_MYANMAR:
            return true;
        default:
            break;
    }
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_WORD_BREAK) == U_WB_KATAKANA;
}

void addRunGrams(Features& v, std::u32string_view run) {
    for (std::size_t start = 0; start < run.size(); ++start) {
        std::uint64_t h = mix(kOffsetBasis, kRunGramTag);
        for (std::size_t n = 1; n <= 3 && start + n <= run.size(); ++n) {
            h = mix(h, static_cast<std::uint32_t>(run[start + n - 1]));
            add(v, h, kRunGramWeight[n - 1]);
        }
    }
}

void addCharacterGrams(Features& v, std::u32string_view word) {
    // "<word>" with its 3-, 4- and 5-scalar n-grams.
    const std::size_t length = std::min(word.size(), kLongestGrammedWord) + 2;
    auto at = [&](std::size_t i) -> std::uint32_t {
        if (i == 0) return U'<';
        if (i == length - 1) return U'>';
        return static_cast<std::uint32_t>(word[i - 1]);
    };
    std::size_t count = 0;
    for (std::size_t n = 3; n <= 5; ++n) {
        if (length >= n) count += length - n + 1;
    }
    if (count == 0) return;
    const double weight = kGramWeight / std::sqrt(static_cast<double>(count));
    for (std::size_t start = 0; start + 3 <= length; ++start) {
        std::uint64_t h = mix(kOffsetBasis, kGramTag);
        for (std::size_t n = 1; n <= 5 && start + n <= length; ++n) {
            h = mix(h, at(start + n - 1));
            if (n >= 3) add(v, h, weight);
        }
    }
}

// Where a title's last part begins, the site or app name of "Headline - Site", "Page | Site",
// "话题_站名": after the last separator, if that part is short. Returns 0 when there is none.
std::size_t tailStart(std::u32string_view s) {
    constexpr std::size_t kLongestTail = 40;
    const std::size_t n = s.size();
    const std::size_t stop = n > kLongestTail + 3 ? n - kLongestTail - 3 : 0;
    for (std::size_t i = n; i-- > stop + 1;) {
        const char32_t c = s[i];
        const bool spaced = c == U'-' || c == U'|' || c == U'\u2013' || c == U'\u2014' ||
                            c == U'\u00B7' || c == U'/' || c == U'\u2022';
        if (spaced && i + 1 < n && s[i - 1] == U' ' && s[i + 1] == U' ') return i + 2;
        if (c == U'_' || c == U'\uFF5C') return i + 1;
    }
    return 0;
}

// A text read scalar by scalar into features: the word or unspaced run being read, and what the
// ones before it leave for the next (the word before, for pairs; the title's last part so far).
// A word's or a run's scalars stand together in the text, so each is read where it stands, its
// scalars normalised in place.
class Reader {
  public:
    // `tail` is where the title's last part begins in `scalars` (0: none).
    Reader(Features& v, std::u32string& scalars, std::size_t tail)
        : v_(v), scalars_(scalars), tail_(tail) {}

    // The scalar at `at`, normalised, is the next of the word or run being read.
    void pushWord(std::size_t at, char32_t c) {
        scalars_[at] = c;
        if (wordStart_ == kNone) wordStart_ = at;
    }
    void pushRun(std::size_t at, char32_t c) {
        scalars_[at] = c;
        if (runStart_ == kNone) runStart_ = at;
    }
    // End the word or the run being read, if there is one; `at` is the scalar that ends it.
    void endWord(std::size_t at) {
        if (wordStart_ != kNone) addWord(at);
    }
    void endRun(std::size_t at) {
        if (runStart_ != kNone) addRun(at);
    }
    // Adds the title's last part as a whole; false when the text held no word.
    bool finish() {
        if (!anyWord_) return false;
        if (anyTail_) add(v_, tailHash_, kTailWeight);
        return true;
    }

  private:
    static constexpr std::size_t kNone = std::u32string::npos;

    // Each ending is made in one place, out of line, however many places in the reading loop
    // end a word: the loop stays a few hundred bytes of code.
    [[gnu::noinline]] void addWord(std::size_t at);
    [[gnu::noinline]] void addRun(std::size_t at);

    Features& v_;
    std::u32string& scalars_;
    const std::size_t tail_;
    std::size_t wordStart_ = kNone;
    std::size_t runStart_ = kNone;  // of unspaced scripts
    std::uint64_t previousWord_ = 0;
    bool havePrevious_ = false;
    bool anyWord_ = false;
    std::uint64_t tailHash_ = mix(kOffsetBasis, kTailTag);
    bool anyTail_ = false;
};

void Reader::addWord(std::size_t at) {
    const std::u32string_view word(scalars_.data() + wordStart_, at - wordStart_);
    wordStart_ = kNone;
    anyWord_ = true;
    std::uint64_t h = mix(kOffsetBasis, kWordTag);
    std::uint64_t body = kOffsetBasis;
    for (char32_t c : word) {
        h = mix(h, c);
        body = mix(body, c);
    }
    add(v_, h, kWordWeight);
    if (tail_ > 0 && at > tail_) {
        add(v_, mix(h, kTailTag), kTailWeight);
        tailHash_ = mix(mix(tailHash_, static_cast<std::uint32_t>(body)), kGap);
        anyTail_ = true;
    }
    if (havePrevious_) {
        std::uint64_t pair = mix(kOffsetBasis, kPairTag);
        pair = mix(pair, static_cast<std::uint32_t>(previousWord_));
        pair = mix(pair, static_cast<std::uint32_t>(previousWord_ >> 32));
        pair = mix(pair, kGap);
        pair = mix(pair, static_cast<std::uint32_t>(body));
        pair = mix(pair, static_cast<std::uint32_t>(body >> 32));
        add(v_, pair, kPairWeight);
    }
    addCharacterGrams(v_, word);
    previousWord_ = body;
    havePrevious_ = true;
}

void Reader::addRun(std::size_t at) {
    const std::u32string_view run(scalars_.data() + runStart_, at - runStart_);
    runStart_ = kNone;
    anyWord_ = true;
    addRunGrams(v_, run);
    if (tail_ > 0 && at > tail_) {
        for (char32_t c : run) tailHash_ = mix(tailHash_, c);
        tailHash_ = mix(tailHash_, kGap);
        anyTail_ = true;
    }
    havePrevious_ = false;  // no word pair reaches across a run
}

// The features of `utf8`, summed by place and scaled to unit length, as (place, value) in rising
// order of place; a place whose terms cancel is listed with 0. False when the text holds no word
// (or no length).
bool fill(std::string_view utf8, Features& v, SparseVector& places) {
    std::u32string scalars = text::decode(utf8);
    Reader reader(v, scalars, tailStart(scalars));
    std::size_t at = 0;  // of the scalar being read
    for (; at < scalars.size(); ++at) {
        const char32_t c = scalars[at];
        if (c < 0x80) {
            // ASCII, as the general rules below would read it: letters and digits make words,
            // every digit counts as 0, capitals fold to small letters, and nothing is unspaced.
            const bool digit = c >= U'0' && c <= U'9';
            const bool capital = c >= U'A' && c <= U'Z';
            if (!digit && !capital && !(c >= U'a' && c <= U'z')) {
                reader.endWord(at);
                reader.endRun(at);
            } else {
                reader.endRun(at);
                reader.pushWord(at, digit ? U'0' : capital ? c - U'A' + U'a' : c);
            }
            continue;
        }
        if (!text::isAlphanumeric(c)) {
            reader.endWord(at);
            reader.endRun(at);
        } else if (isUnspaced(c)) {
            reader.endWord(at);
            reader.pushRun(at, normalised(c));
        } else {
            reader.endRun(at);
            reader.pushWord(at, normalised(c));
        }
    }
    reader.endWord(at);
    reader.endRun(at);
    if (!reader.finish()) return false;

    // Each place's terms are summed, places in rising order, and the sums scaled to unit length.
    std::sort(v.terms.begin(), v.terms.end(),
              [](const Term& a, const Term& b) { return a.key < b.key; });
    places.clear();
    places.reserve(v.terms.size());
    for (std::size_t i = 0; i < v.terms.size();) {
        const std::uint64_t place = v.terms[i].key >> 32;
        double value = 0;
        for (; i < v.terms.size() && v.terms[i].key >> 32 == place; ++i) value += v.terms[i].weight;
        places.emplace_back(static_cast<std::size_t>(place), value);
    }
    double sum = 0;
    for (const auto& [place, value] : places) sum += value * value;
    const double norm = std::sqrt(sum);
    if (!(norm > 0) || !std::isfinite(norm)) return false;
    for (auto& [place, value] : places) value /= norm;
    return true;
}

// Collects a text's terms in a list kept by the calling thread, so that a text's features cost no
// allocation once the list has grown to a text's size.
bool fill(std::string_view utf8, SparseVector& places) {
    thread_local std::vector<Term> terms;
    constexpr std::size_t kKeptTerms = 1 << 16;
    terms.clear();
    Features v{terms};
    const bool filled = fill(utf8, v, places);
    if (terms.capacity() > kKeptTerms) std::vector<Term>().swap(terms);
    return filled;
}

}  // namespace

std::optional<std::vector<double>> HashedSentenceEmbedding::vector(std::string_view utf8) const {
    SparseVector places;
    if (!fill(utf8, places)) return std::nullopt;
    std::vector<double> values(kDimension, 0.0);
    for (const auto& [place, value] : places) values[place] = value;
    return values;
}

std::optional<SparseVector> HashedSentenceEmbedding::sparseVector(std::string_view utf8) const {
    SparseVector places;
    if (!sparseVectorInto(utf8, places)) return std::nullopt;
    return places;
}

bool HashedSentenceEmbedding::sparseVectorInto(std::string_view utf8, SparseVector& places) const {
    if (!fill(utf8, places)) {
        places.clear();
        return false;
    }
    std::erase_if(places, [](const auto& entry) { return entry.second == 0; });
    return true;
}

}  // namespace lumivex
