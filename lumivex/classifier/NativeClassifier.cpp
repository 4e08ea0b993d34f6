#include "lumivex/classifier/NativeClassifier.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cmath>
#include <limits>

#include "lumivex/classifier/ChunkAgreement.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Resources.h"
#include "lumivex/platform/system/FreedMemory.h"
#include "lumivex/platform/text/AsciiWords.h"
#include "lumivex/platform/text/HashedSentenceEmbedding.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {
namespace {

// Byte offsets where the first `limit` user-perceived characters start, plus the offset where the
// last of them ends. Stops early, so a huge text costs only what the windows can reach.
std::vector<std::size_t> characterStarts(std::string_view s, std::size_t limit) {
    std::vector<std::size_t> bounds;
    bounds.push_back(0);
    UErrorCode status = U_ZERO_ERROR;
    // The iterator is made once per thread; making one is far dearer than using it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* ut = nullptr;
    if (iterator) {
        status = U_ZERO_ERROR;
        ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    }
    if (!iterator || !ut || U_FAILURE(status)) {
        if (ut) utext_close(ut);
        // Without ICU data, count scalars.
        const auto scalars = text::graphemeBoundaries(s);
        for (std::size_t i = 1; i < scalars.size() && bounds.size() <= limit; ++i)
            bounds.push_back(scalars[i]);
        return bounds;
    }
    status = U_ZERO_ERROR;
    iterator->setText(ut, status);
    for (int32_t next = iterator->next();
         next != icu::BreakIterator::DONE && bounds.size() <= limit; next = iterator->next()) {
        bounds.push_back(static_cast<std::size_t>(next));
    }
    utext_close(ut);
    return bounds;
}

// The same offsets for ASCII text, whose user-perceived characters are its bytes, but for CR LF,
// which is one: no ICU iterator is needed.
std::vector<std::size_t> asciiCharacterStarts(std::string_view s, std::size_t limit) {
    std::vector<std::size_t> bounds;
    bounds.push_back(0);
    for (std::size_t next = 1; next <= s.size() && bounds.size() <= limit; ++next) {
        if (next < s.size() && s[next - 1] == '\r' && s[next] == '\n') continue;
        bounds.push_back(next);
    }
    return bounds;
}

// How many user-perceived characters an ASCII text holds.
std::size_t asciiCharacterCount(std::string_view s) {
    std::size_t count = s.size();
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] == '\r' && s[i] == '\n') --count;
    }
    return count;
}

// The one window of a text no longer than a chunk: the text itself, moved in rather than copied
// (as a list written out in braces would).
std::vector<std::string> whole(std::string text) {
    std::vector<std::string> windows;
    windows.push_back(std::move(text));
    return windows;
}

}  // namespace

NativeClassifier::NativeClassifier(EmbeddingProvider embeddingProvider,
                                   HeadDataProvider headDataProvider)
    : embeddingProvider_(std::move(embeddingProvider)),
      headDataProvider_(std::move(headDataProvider)) {}

std::unique_ptr<NativeClassifier> NativeClassifier::withDefaultProviders() {
    return std::make_unique<NativeClassifier>(
        embeddingProvider(std::make_shared<HashedSentenceEmbedding>()),
        headFile(defaultHeadPath()));
}

NativeClassifier::EmbeddingProvider NativeClassifier::embeddingProvider(
    std::shared_ptr<const SentenceEmbedding> embedding) {
    return [embedding = std::move(embedding)]() -> std::optional<NativeEmbeddingSource> {
        if (!embedding) return std::nullopt;
        const auto dimension = embedding->dimension();
        if (!dimension) return std::nullopt;
        return NativeEmbeddingSource{
            *dimension, [embedding](std::string_view text) { return embedding->vector(text); },
            [embedding](std::string_view text, SparseVector& places) {
                return embedding->sparseVectorInto(text, places);
            }};
    };
}

NativeClassifier::HeadDataProvider NativeClassifier::headFile(std::string path) {
    return [path = std::move(path)]() -> std::optional<std::string> {
        PosixFileSystem files;
        const auto info = files.info(path);
        if (!info || !info->isRegular || info->size > maxHeadFileBytes) return std::nullopt;
        auto bytes = files.read(path);
        if (!bytes || bytes->size() > maxHeadFileBytes) return std::nullopt;
        return std::move(*bytes);
    };
}

std::string NativeClassifier::defaultHeadPath() {
    // No resources folder: no path, rather than one relative to the working folder.
    const auto& folder = resources::directory();
    return folder.empty() ? std::string() : joinPath(folder, "classifier/head.json");
}

void NativeClassifier::start() {
    load();
    // Reading the head file made a document of several megabytes, freed by now: the memory goes
    // back to the system rather than staying with the app for as long as it runs.
    releaseFreedMemory();
}

void NativeClassifier::load() {
    embedding_.reset();
    head_.reset();
    failure_.reset();

    auto embedding = embeddingProvider_ ? embeddingProvider_() : std::nullopt;
    if (!embedding || embedding->dimension <= 0 || !embedding->vector) {
        failure_ = std::string(noEmbedderFailure);
        return;
    }
    const auto bytes = headDataProvider_ ? headDataProvider_() : std::nullopt;
    if (!bytes) {
        failure_ = std::string(headFailure);
        return;
    }
    auto loaded = loadNativeHead(*bytes, embedding->dimension);
    if (auto* head = std::get_if<Head>(&loaded)) {
        embedding_ = std::move(embedding);
        head_ = std::move(*head);
        return;
    }
    failure_ = std::string(headFailure);
}

std::vector<std::string> NativeClassifier::windows(std::string_view raw) {
    const std::size_t reach = (maxWindows - 1) * stride + chunk;
    // Most texts are ASCII (titles, addresses): they are trimmed and counted where they stand.
    const bool ascii = text::words::isAscii(raw);
    std::string trimmed = ascii ? std::string(text::trimmedView(raw)) : text::trim(raw);
    if (ascii) {
        const std::size_t count = asciiCharacterCount(trimmed);
        if (count < shortestText) return {};
        if (count <= chunk) return whole(std::move(trimmed));
    }
    const auto starts =
        ascii ? asciiCharacterStarts(trimmed, reach) : characterStarts(trimmed, reach);
    const std::size_t count = starts.size() - 1;  // characters, at most `reach`
    if (count < shortestText) return {};
    if (count <= chunk) return whole(std::move(trimmed));

    std::vector<std::string> out;
    for (std::size_t start = 0; out.size() < maxWindows && start < count; start += stride) {
        const std::size_t end = std::min(start + chunk, count);
        if (end - start < shortestWindow) {
            // Only the tail can be this short; the text beyond it is out of reach.
            break;
        }
        out.emplace_back(trimmed.substr(starts[start], starts[end] - starts[start]));
    }
    return out;
}

std::optional<std::vector<double>> NativeClassifier::unitVector(const std::vector<double>& vector,
                                                                std::size_t dim) {
    if (vector.size() != dim) return std::nullopt;
    double sum = 0;
    for (double x : vector) {
        if (!std::isfinite(x)) return std::nullopt;
        sum += x * x;
    }
    const double norm = std::sqrt(sum);
    if (!(norm > 0) || !std::isfinite(norm)) return std::nullopt;
    std::vector<double> unit(vector);
    for (double& x : unit) x /= norm;
    return unit;
}

std::optional<ChunkTop> NativeClassifier::score(const Head& head,
                                                const std::vector<double>& vector) {
    if (vector.size() != static_cast<std::size_t>(head.dim)) return std::nullopt;
    return score(head, nonZeroPlaces(vector));
}

std::optional<ChunkTop> NativeClassifier::score(const Head& head, const SparseVector& places) {
    // The same as scoring unitVector(vector): a sentence vector holds few values that aren't
    // zero, so only those are multiplied, in the same order as over the whole vector.
    double squares = 0;
    for (const auto& [i, x] : places) {
        if (i >= static_cast<std::size_t>(head.dim) || !std::isfinite(x)) return std::nullopt;
        if (x == 0) continue;
        squares += x * x;
    }
    const double norm = std::sqrt(squares);
    if (!(norm > 0) || !std::isfinite(norm)) return std::nullopt;

    // Place by place, each row's logit adds its terms in the places' order, as a row at a time
    // would: the sums are the same to the last bit. Each value is scaled to unit length where it
    // is used, rather than in a scaled copy of the places.
    const std::size_t rows = head.rows();
    std::vector<double> logits(head.intercept.begin(), head.intercept.begin() + rows);
    for (const auto& [i, x] : places) {
        if (x == 0) continue;
        const double unit = x / norm;
        const double* weights = head.weightsByPlace.data() + i * rows;
        for (std::size_t r = 0; r < rows; ++r) logits[r] += weights[r] * unit;
    }
    double largest = -std::numeric_limits<double>::infinity();
    for (const double logit : logits) {
        if (!std::isfinite(logit)) return std::nullopt;
        largest = std::max(largest, logit);
    }
    double sum = 0;
    std::size_t top = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        logits[r] = std::exp(logits[r] - largest);
        sum += logits[r];
        if (logits[r] > logits[top]) top = r;
    }
    if (!(sum > 0) || !std::isfinite(sum)) return std::nullopt;
    return ChunkTop{head.classes[top], logits[top] / sum};
}

std::optional<NativeResult> NativeClassifier::classify(std::string_view text) const {
    if (!embedding_ || !head_) return std::nullopt;
    // The windows' places are written into one list, kept by the thread that classifies, so a
    // classification allocates none once it has grown to a window's size.
    thread_local SparseVector places;
    constexpr std::size_t kKeptPlaces = 1 << 16;
    std::vector<ChunkTop> tops;
    for (const auto& window : windows(text)) {
        std::optional<ChunkTop> top;
        if (embedding_->sparse) {
            if (embedding_->sparse(window, places)) top = score(*head_, places);
        } else if (const auto vector = embedding_->vector(window)) {
            top = score(*head_, *vector);
        }
        if (top) tops.push_back(std::move(*top));
    }
    if (places.capacity() > kKeptPlaces) SparseVector().swap(places);
    return agreeOnChunks(tops);
}

}  // namespace lumivex
