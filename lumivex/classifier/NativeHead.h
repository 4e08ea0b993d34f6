#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivex/platform/text/CategoryNames.h"

namespace lumivex {

// Storage that starts on a cache line: eight weights of a place (one per class) then fill one
// line instead of straddling two.
template <typename T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};

    CacheLineAllocator() = default;
    template <typename U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), kAlignment));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    template <typename U>
    bool operator==(const CacheLineAllocator<U>&) const {
        return true;
    }
};

// The native tier's linear head: one row of weights and one bias per class, over unit-length
// sentence vectors of `dim` values.
struct NativeHead {
    std::vector<std::string> classes;  // row order
    int dim = 0;
    // The rows' weights kept by place: the weights of place i for every row, in row order, from
    // i * rows. A sentence vector has few places that aren't zero, and each one reads a single
    // run of weights instead of one value from each row.
    std::vector<double, CacheLineAllocator<double>> weightsByPlace;
    std::vector<double> intercept;

    std::size_t rows() const { return classes.size(); }
    double weight(std::size_t row, std::size_t place) const {
        return weightsByPlace[place * rows() + row];
    }
    double& weight(std::size_t row, std::size_t place) {
        return weightsByPlace[place * rows() + row];
    }
};

// Why a head file was refused. `undecodable` covers a file that is not the JSON object described
// below at all (bad JSON, a key missing, a value of the wrong type).
enum class HeadLoadError {
    missingResource,
    undecodable,
    invalidDimension,
    invalidClasses,
    invalidRowCount,
    invalidRowDimension,
    invalidCoefficient,
    invalidIntercept,
};

// The only classes the native tier may produce: the categories it tells apart and the class for
// everything else. There is no "Gambling" class in this tier.
inline constexpr std::array<std::string_view, 8> kNativeSupportedClasses = {
    category::adult, category::gamesGaming, category::moviesTV,    category::newsMedia,
    category::other, category::shopping,    category::socialMedia, category::sports,
};

// Decodes "head.json" (an object with "classes", "dim", "coef" and "intercept"; the strings
// "Infinity", "-Infinity" and "NaN" stand for those numbers) and checks it against the embedder's
// dimension, giving the first failure in this order: dimension, classes, row count, row length,
// finite coefficients, finite intercepts.
std::variant<NativeHead, HeadLoadError> loadNativeHead(std::string_view bytes,
                                                       int embeddingDimension);

}  // namespace lumivex
