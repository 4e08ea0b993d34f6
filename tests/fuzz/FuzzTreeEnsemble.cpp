// The coarse tree ensemble: its checks on arrays of any shape, then a walk over any features; and
// its flat array files.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "lumivex/classifier/model/CoarseTreeEnsemble.h"
#include "lumivex/classifier/model/FlatModelData.h"
#include "support/TestMemoryFileSystem.h"

using lumivex::CoarseTreeEnsemble;

template <class T>
std::vector<T> pick(FuzzedDataProvider& in) {
    std::vector<T> out(in.ConsumeIntegralInRange<std::size_t>(0, 64));
    for (auto& v : out) {
        if constexpr (std::is_floating_point_v<T>) {
            v = in.ConsumeFloatingPoint<T>();
        } else {
            v = in.ConsumeIntegralInRange<T>(-2, 40);
        }
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    CoarseTreeEnsemble::Arrays a;
    a.feature = pick<std::int32_t>(in);
    a.threshold = pick<float>(in);
    a.left = pick<std::int32_t>(in);
    a.right = pick<std::int32_t>(in);
    const auto modes = pick<std::int32_t>(in);
    for (const auto m : modes) a.mode.push_back(static_cast<std::uint8_t>(m & 3));
    a.leafValue = pick<float>(in);
    a.root = pick<std::int32_t>(in);
    a.treeClass = pick<std::int32_t>(in);
    a.classCount = in.ConsumeIntegralInRange<std::int64_t>(-1, 70'000);
    a.featureCount = in.ConsumeIntegralInRange<std::int64_t>(-1, 64);
    const auto features = pick<float>(in);
    if (const auto ensemble = CoarseTreeEnsemble::fromArrays(std::move(a))) {
        (void)ensemble->probabilities(features);
    }

    // What is left: a flat array file of each element type.
    lumivex::testing::TestMemoryFileSystem fs;
    fs.put("/flat", in.ConsumeRemainingBytesAsString());
    (void)lumivex::FlatModelData::loadFlat<std::uint8_t>(fs, "/flat");
    (void)lumivex::FlatModelData::loadFlat<std::int32_t>(fs, "/flat");
    (void)lumivex::FlatModelData::loadFlat<float>(fs, "/flat");
    return 0;
}
