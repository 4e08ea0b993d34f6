#include "lumivex/classifier/ChunkAgreement.h"

#include <cmath>
#include <cstddef>

namespace lumivex {

std::optional<NativeResult> agreeOnChunks(const std::vector<ChunkTop>& tops) {
    if (tops.empty()) return std::nullopt;

    // Labels in the order they first topped a chunk, with their count and best p. A label is
    // read where its first chunk holds it.
    struct Tally {
        const std::string* label = nullptr;
        std::size_t count = 0;
        double best = 0;
    };
    std::vector<Tally> tallies;
    tallies.reserve(tops.size());
    for (const auto& top : tops) {
        Tally* tally = nullptr;
        for (auto& t : tallies) {
            if (*t.label == top.label) {
                tally = &t;
                break;
            }
        }
        if (!tally) {
            tallies.push_back({&top.label, 0, top.p});
            tally = &tallies.back();
        }
        tally->count += 1;
        if (top.p > tally->best) tally->best = top.p;
    }

    const std::size_t threshold = tops.size() < 3 ? 1 : 2;
    const Tally* winner = nullptr;
    for (const auto& t : tallies) {
        if (t.count < threshold) continue;
        if (!winner || t.count > winner->count ||
            (t.count == winner->count && t.best > winner->best)) {
            winner = &t;
        }
    }

    NativeResult result;
    if (winner) {
        result.label = *winner->label;
        result.conf = winner->best;
        result.confirmed = true;
        return result;
    }
    const ChunkTop* best = &tops.front();
    for (const auto& top : tops) {
        if (top.p > best->p) best = &top;
    }
    result.label = best->label;
    result.conf = best->p;
    result.confirmed = false;
    return result;
}

std::map<std::string, double> averagedProbabilities(
    const std::vector<std::string>& labels,
    const std::vector<std::vector<double>>& chunkProbabilities) {
    std::vector<double> sums(labels.size(), 0.0);
    std::size_t contributing = 0;
    for (const auto& vector : chunkProbabilities) {
        if (vector.size() != labels.size()) continue;
        for (std::size_t j = 0; j < vector.size(); ++j) sums[j] += vector[j];
        ++contributing;
    }
    std::map<std::string, double> probs;
    if (contributing == 0) return probs;
    for (std::size_t j = 0; j < labels.size(); ++j) {
        const double mean = sums[j] / static_cast<double>(contributing);
        if (mean >= 0.005) probs[labels[j]] = roundToFourPlaces(mean);
    }
    return probs;
}

double roundToFourPlaces(double x) {
    return std::round(x * 10'000.0) / 10'000.0;
}

bool isScoredVerdict(const NativeResult& verdict) {
    return !verdict.label.empty() && std::isfinite(verdict.conf) && verdict.conf > 0 &&
           verdict.conf <= 1;
}

}  // namespace lumivex
