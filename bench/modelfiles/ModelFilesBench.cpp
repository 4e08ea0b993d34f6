// Costs of the per-verdict coarse opinion (tail features, host digest, ensemble scoring) and of
// the model file readers.

#include <benchmark/benchmark.h>

#include "lumivex/classifier/model/Blake2s.h"
#include "lumivex/classifier/model/CoarseTail.h"
#include "lumivex/classifier/model/CoarseTreeEnsemble.h"
#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/GGUFHeader.h"
#include "tools/modelfixtures/ModelFixtures.h"

namespace {

using namespace lumivex;

void tailFeatures(benchmark::State& state) {
    const std::string title =
        "(3) [Live] Premier League: late goal seals the derby \u26BD - Sports";
    for (auto _ : state)
        benchmark::DoNotOptimize(CoarseTail::features(title, "www.example-news.com"));
}
BENCHMARK(tailFeatures);

void hostDigest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BLAKE2s::digest("www.example-news.com", 32));
}
BENCHMARK(hostDigest);

// A realistic ensemble size: 20 classes x 100 rounds of depth-6 trees.
void ensembleScoring(benchmark::State& state) {
    CoarseTreeEnsemble::Arrays a;
    a.classCount = 20;
    a.featureCount = 778;
    modelfixtures::FloatSequence seq(42);
    for (int t = 0; t < 2000; ++t) {
        const auto base = static_cast<std::int32_t>(a.feature.size());
        for (int i = 0; i < 127; ++i) {  // a full binary tree of depth 6, leaves from 63 on
            const bool leaf = i >= 63;
            a.feature.push_back(leaf ? -2 : (t * 31 + i * 7) % 778);
            a.threshold.push_back(seq.next() * 0.05f);
            a.left.push_back(leaf ? -1 : base + 2 * i + 1);
            a.right.push_back(leaf ? -1 : base + 2 * i + 2);
            a.mode.push_back(leaf ? 0 : 1);
            a.leafValue.push_back(seq.next());
        }
        a.root.push_back(base);
        a.treeClass.push_back(t % 20);
    }
    const auto e = CoarseTreeEnsemble::fromArrays(a);
    const auto x = modelfixtures::FloatSequence(7).take(778);
    for (auto _ : state) benchmark::DoNotOptimize(e->probabilities(x));
}
BENCHMARK(ensembleScoring);

void headArchiveRead(benchmark::State& state) {
    const std::string archive = modelfixtures::headArchive();
    for (auto _ : state) benchmark::DoNotOptimize(FlatModelData::readZIPEntries(archive));
}
BENCHMARK(headArchiveRead);

void ggufHeader(benchmark::State& state) {
    const std::string stub = modelfixtures::embeddingModelStub();
    for (auto _ : state) benchmark::DoNotOptimize(GGUFHeader::parse(stub));
}
BENCHMARK(ggufHeader);

}  // namespace
