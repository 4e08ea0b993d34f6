#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lumivex/platform/text/SentenceEmbedding.h"

namespace lumivex {

// The sentence embedding of this platform: a deterministic bag of hashed features, with no model
// file and no state. The text is case-folded and cut into words (runs of letters, marks and
// numbers; every digit counts as 0); each word adds its own feature, the pair it forms with the
// word before it, and the 3-, 4- and 5-character n-grams of "<word>", so related word forms and
// host names share features. Runs of scripts written without spaces (Han, Kana, Hangul, Thai)
// give their character 1-, 2- and 3-grams instead. The last part of a title ("Headline - Site",
// "Page | App", "话题_站名", at most 40 characters after the last separator) is read once more as
// the site's name: each of its words, and the part as a whole. Features are hashed with their sign
// into `kDimension` places and the vector is scaled to unit length. Text without a single word
// can't be embedded.
//
// The places are many enough that unrelated features seldom share one: with a quarter as many, a
// head judged pages of services it had never seen clearly worse (tools/headtrainer/README.md).
class HashedSentenceEmbedding final : public SentenceEmbedding {
  public:
    static constexpr int kDimension = 65536;

    std::optional<int> dimension() const override { return kDimension; }
    std::optional<std::vector<double>> vector(std::string_view text) const override;
    // The places of `vector(text)` that are not zero, in rising order, made without the whole
    // vector.
    std::optional<SparseVector> sparseVector(std::string_view text) const override;
    bool sparseVectorInto(std::string_view text, SparseVector& places) const override;
};

}  // namespace lumivex
