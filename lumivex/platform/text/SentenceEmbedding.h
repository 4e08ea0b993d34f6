#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumivex {

// The places of a vector that aren't zero, with their values, in rising order of place.
using SparseVector = std::vector<std::pair<std::size_t, double>>;

inline SparseVector nonZeroPlaces(const std::vector<double>& vector) {
    SparseVector places;
    for (std::size_t i = 0; i < vector.size(); ++i) {
        if (vector[i] != 0) places.emplace_back(i, vector[i]);
    }
    return places;
}

// The machine's sentence embedding: text in, a fixed-length vector out.
class SentenceEmbedding {
  public:
    virtual ~SentenceEmbedding() = default;
    // The length of every vector; none when this machine has no sentence embedder.
    virtual std::optional<int> dimension() const = 0;
    // The sentence vector of `text`, `dimension()` values long; none when the text can't be
    // embedded. Safe to call from any thread.
    virtual std::optional<std::vector<double>> vector(std::string_view text) const = 0;
    // The same vector as its places that aren't zero. An embedder whose vectors are mostly zeros
    // gives them without making the whole length. Safe to call from any thread.
    virtual std::optional<SparseVector> sparseVector(std::string_view text) const {
        auto dense = vector(text);
        if (!dense) return std::nullopt;
        return nonZeroPlaces(*dense);
    }
    // The same places written into `places`, whose storage is kept for the next call; false, with
    // `places` empty, when the text can't be embedded. Safe to call from any thread.
    virtual bool sparseVectorInto(std::string_view text, SparseVector& places) const {
        auto sparse = sparseVector(text);
        if (!sparse) {
            places.clear();
            return false;
        }
        places = std::move(*sparse);
        return true;
    }
};

// The tests' embedder: vectors looked up by exact text, with an optional fall-back for the rest.
class LookupSentenceEmbedding final : public SentenceEmbedding {
  public:
    using Fallback = std::function<std::optional<std::vector<double>>(std::string_view)>;

    explicit LookupSentenceEmbedding(std::optional<int> dimension) : dimension_(dimension) {}

    void set(std::string text, std::vector<double> vector) {
        std::lock_guard lock(mutex_);
        vectors_[std::move(text)] = std::move(vector);
    }
    void setFallback(Fallback fallback) {
        std::lock_guard lock(mutex_);
        fallback_ = std::move(fallback);
    }

    std::optional<int> dimension() const override { return dimension_; }
    std::optional<std::vector<double>> vector(std::string_view text) const override {
        std::lock_guard lock(mutex_);
        if (auto it = vectors_.find(std::string(text)); it != vectors_.end()) return it->second;
        if (fallback_) return fallback_(text);
        return std::nullopt;
    }

  private:
    std::optional<int> dimension_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<double>> vectors_;
    Fallback fallback_;
};

}  // namespace lumivex
