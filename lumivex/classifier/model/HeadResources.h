#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/classifier/model/CoarseTreeEnsemble.h"
#include "lumivex/platform/storage/FileSystem.h"

namespace lumivex {

// Where the accurate head's files are; an absent location fails the load.
struct HeadResourceLocations {
    std::optional<std::string> headArchive;   // "head.npz": coef.npy (35, 768), intercept.npy (35)
    std::optional<std::string> fineLabels;    // "labels.json": 35 strings
    std::optional<std::string> coarseLabels;  // "labels_v2_gemma.json": 20 strings
    std::optional<std::string> coarseDirectory;  // "coarse-trees"

    // The app's resources: each file is absent when it is not there; the coarse directory is
    // given whenever the resources folder is (its load decides).
    static HeadResourceLocations bundled(const FileSystem& fs);
    static HeadResourceLocations in(const FileSystem& fs, const std::string& resourcesDirectory);
};

// The accurate tier's model data: the linear head, its labels and the coarse ensemble.
struct HeadResources {
    static constexpr std::size_t fineClassCount = 35;
    static constexpr std::size_t embeddingLength = 768;
    static constexpr std::size_t coarseClassCount = 20;

    std::vector<std::string> fineLabels;                // 35, in row order
    std::vector<std::vector<double>> fineCoefficients;  // 35 rows of 768
    std::vector<double> fineIntercept;                  // 35
    std::vector<std::string> coarseLabels;              // 20, in class order
    // Its class count never exceeds the number of coarse labels.
    std::shared_ptr<const CoarseTreeEnsemble> coarseEnsemble;
};

// Reads the head archive, both label lists and the coarse ensemble; none when any of them is
// absent or malformed (all or nothing). Blocking; nothing is logged. The accurate tier calls it
// once per client on its own queue and keeps the result for the client's life:
//     if (!head_) head_ = loadHeadResources(fs, locations);  return head_.has_value();
std::optional<HeadResources> loadHeadResources(const FileSystem& fs,
                                               const HeadResourceLocations& locations);

}  // namespace lumivex
