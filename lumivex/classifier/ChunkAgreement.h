#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/text/NativeResult.h"

namespace lumivex {

// One chunk's top: its highest-scoring label and that label's softmax probability.
struct ChunkTop {
    std::string label;
    double p = 0;
    bool operator==(const ChunkTop&) const = default;
};

// The chunk agreement rule. A label must top at least one chunk (fewer than three chunks) or at
// least two (three or more) to be a candidate; the candidate with the most tops wins, then the one
// with the strictly higher best p, then the one that topped a chunk first. The verdict's `conf` is
// the winner's highest p and it is confirmed. Without a candidate the single highest p wins (the
// earliest among equals), unconfirmed. None for an empty list. `probs` and `coarse` stay absent.
std::optional<NativeResult> agreeOnChunks(const std::vector<ChunkTop>& tops);

// The mean of every chunk's probability vector over `labels`, listing the labels whose mean reaches
// 0.005, each rounded to four places. A vector whose length differs from `labels` takes no part.
std::map<std::string, double> averagedProbabilities(
    const std::vector<std::string>& labels,
    const std::vector<std::vector<double>>& chunkProbabilities);

// x rounded to four decimal places, halves away from zero.
double roundToFourPlaces(double x);

// False for a verdict that cannot have come from a scored chunk: no label, or a confidence that is
// not a probability above zero. Such a verdict is never cached or taken as an answer.
bool isScoredVerdict(const NativeResult& verdict);

}  // namespace lumivex
