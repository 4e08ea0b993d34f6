#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/classifier/ChunkAgreement.h"
#include "lumivex/classifier/NativeHead.h"
#include "lumivex/platform/text/NativeResult.h"
#include "lumivex/platform/text/SentenceEmbedding.h"

namespace lumivex {

// A loaded sentence embedder as the native tier uses it.
struct NativeEmbeddingSource {
    int dimension = 0;
    // The vector of a text, or none when the embedder can't embed it.
    std::function<std::optional<std::vector<double>>(std::string_view)> vector;
    // The same as its places that aren't zero, written into the list given (false when none);
    // when given, classifying uses it instead, with one list kept for every window.
    std::function<bool(std::string_view, SparseVector&)> sparse;
};

// The native tier: a sentence embedding and a small linear head over eight coarse categories. It
// sees only the text. Not thread-safe: its owner runs it on one serial queue.
class NativeClassifier {
  public:
    using Head = NativeHead;
    // Makes the embedder; none when this machine has none.
    using EmbeddingProvider = std::function<std::optional<NativeEmbeddingSource>()>;
    // Reads the head file's bytes; none when the file is missing or unreadable.
    using HeadDataProvider = std::function<std::optional<std::string>()>;

    static constexpr std::size_t chunk = 380;   // window length, in characters
    static constexpr std::size_t stride = 190;  // distance between window starts
    static constexpr std::size_t maxWindows = 24;
    static constexpr std::size_t shortestWindow = 41;  // shorter windows of a long text are dropped
    static constexpr std::size_t shortestText = 4;

    static constexpr std::string_view noEmbedderFailure =
        "This computer has no on-device sentence embedder, so screen content can't be read.";
    static constexpr std::string_view headFailure =
        "The classifier model didn't load, so screen content isn't being read.";

    NativeClassifier(EmbeddingProvider embeddingProvider, HeadDataProvider headDataProvider);

    // The tier over this platform's sentence embedding and the shipped head file.
    static std::unique_ptr<NativeClassifier> withDefaultProviders();
    static EmbeddingProvider embeddingProvider(std::shared_ptr<const SentenceEmbedding> embedding);
    // Reads a head file; files over `maxHeadFileBytes` are refused.
    static HeadDataProvider headFile(std::string path);
    static std::string defaultHeadPath();
    static constexpr std::size_t maxHeadFileBytes = 32 * 1024 * 1024;

    // Loads the embedder and the head. Afterwards either both are present and there is no failure,
    // or neither is and `failure()` says why.
    void start();
    // A verdict for the text (no probabilities, no coarse opinion, confidence not rounded), or none
    // when the tier isn't started, the text is too short, or no window could be scored.
    std::optional<NativeResult> classify(std::string_view text) const;

    bool hasEmbedding() const { return embedding_.has_value(); }
    bool hasHead() const { return head_.has_value(); }
    const std::optional<std::string>& failure() const { return failure_; }

    // The windows of a text after trimming: none for fewer than 4 characters; the whole text up to
    // 380 characters; else up to 24 windows of 380 characters every 190, keeping those over 40.
    static std::vector<std::string> windows(std::string_view text);
    // The top of one window's vector, or none when the vector or the numbers it leads to are
    // unusable.
    static std::optional<ChunkTop> score(const Head& head, const std::vector<double>& vector);
    // The same over a vector's places that aren't zero (in rising order of place).
    static std::optional<ChunkTop> score(const Head& head, const SparseVector& places);
    // `vector` scaled to unit length; none for a vector of the wrong length or with a non-finite
    // value or norm, or with norm 0.
    static std::optional<std::vector<double>> unitVector(const std::vector<double>& vector,
                                                         std::size_t dim);

  private:
    void load();

    EmbeddingProvider embeddingProvider_;
    HeadDataProvider headDataProvider_;
    std::optional<NativeEmbeddingSource> embedding_;
    std::optional<Head> head_;
    std::optional<std::string> failure_;
};

}  // namespace lumivex
