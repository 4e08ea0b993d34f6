#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"

namespace lumivex {

// The coarse opinion's gradient-boosted tree ensemble: per-class sums of leaf values over all
// trees, passed through a softmax. Immutable once made; safe to read from any thread.
//
// A root or child outside the node list ends that tree's walk: the tree adds nothing. The indices
// a walk reads are checked when the ensemble is made, so scoring never leaves its lists: every
// inner node a walk can reach within its first 64 decisions has a feature in
// 0 ... featureCount - 1, and every tree whose walk can end on a leaf has a class in
// 0 ... classCount - 1. Other nodes and trees are never read, so they are not held against it.
class CoarseTreeEnsemble {
  public:
    // The directory's nine files.
    static constexpr const char* featureFile = "nodes.feature.i32";
    static constexpr const char* thresholdFile = "nodes.threshold.f32";
    static constexpr const char* leftFile = "nodes.left.i32";
    static constexpr const char* rightFile = "nodes.right.i32";
    static constexpr const char* modeFile = "nodes.mode.u8";
    static constexpr const char* leafValueFile = "leaf.value.f32";
    static constexpr const char* rootFile = "tree.root.i32";
    static constexpr const char* classFile = "tree.class.i32";
    static constexpr const char* manifestFile = "manifest.json";

    // The most decisions one walk may take; a walk that needs more adds nothing.
    static constexpr int maxDecisions = 64;
    // Class and feature counts above these are refused (they would size every score list).
    static constexpr std::int64_t maxClassCount = 65'536;
    static constexpr std::int64_t maxFeatureCount = 0x0FFF'FFFF;

    // Node modes.
    static constexpr std::uint8_t leafMode = 0;
    static constexpr std::uint8_t lessOrEqualMode = 1;  // any other value: an equality split

    struct Arrays {
        std::vector<std::int32_t> feature;
        std::vector<float> threshold;
        std::vector<std::int32_t> left;
        std::vector<std::int32_t> right;
        std::vector<std::uint8_t> mode;
        std::vector<float> leafValue;
        std::vector<std::int32_t> root;
        std::vector<std::int32_t> treeClass;
        std::int64_t classCount = 0;
        std::int64_t featureCount = 0;
    };

    // Loads the directory ("coarse-trees"): the eight flat arrays and "manifest.json", an object
    // with integral "class_count" and "feature_count". None when a file is missing or malformed.
    static std::optional<CoarseTreeEnsemble> load(const FileSystem& fs,
                                                  const std::string& directory);
    // The same checks on arrays already in memory.
    static std::optional<CoarseTreeEnsemble> fromArrays(Arrays arrays);

    // `classCount` probabilities summing to 1, or none for an input shorter than `featureCount`,
    // for zero classes, or when the scores make the softmax degenerate (infinite or NaN).
    std::optional<std::vector<double>> probabilities(std::span<const float> x) const;

    std::int64_t classCount() const { return a_.classCount; }
    std::int64_t featureCount() const { return a_.featureCount; }
    std::size_t nodeCount() const { return a_.feature.size(); }
    std::size_t treeCount() const { return a_.root.size(); }

  private:
    explicit CoarseTreeEnsemble(Arrays arrays) : a_(std::move(arrays)) {}
    // The leaf a tree's walk ends on, or none when the tree adds nothing.
    std::optional<std::size_t> walk(std::size_t tree, std::span<const float> x) const;

    Arrays a_;
};

}  // namespace lumivex
