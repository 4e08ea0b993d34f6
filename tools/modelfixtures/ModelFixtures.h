#pragma once

// The model file fixtures: a complete resource set (head archive, label lists, coarse-tree
// directory, embedding model stub and its pin) and the broken variants the readers must refuse.
// Everything is built in memory, deterministically; the `modelfixtures` program writes the same
// files to a folder.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lumivex/classifier/model/CoarseTreeEnsemble.h"
#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/ModelStore.h"
#include "tools/modelfixtures/FixtureBytes.h"
#include "tools/modelfixtures/GgufFixture.h"

namespace lumivex::modelfixtures {

struct FixtureFile {
    std::string path;  // relative, with "/" between folders
    std::string bytes;
};

constexpr std::size_t fineClasses = 35;
constexpr std::size_t embeddingLength = 768;
constexpr std::size_t coarseClasses = 20;
constexpr std::int64_t coarseFeatures = 778;  // the embedding and the ten tail features

inline std::string labelsJson(const std::string& stem, std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += ",";
        out += "\"" + stem + " " + std::to_string(i) + "\"";
    }
    return out + "]";
}
inline std::string fineLabelsJson(std::size_t n = fineClasses) {
    return labelsJson("Fine", n);
}
inline std::string coarseLabelsJson(std::size_t n = coarseClasses) {
    return labelsJson("Coarse", n);
}

inline std::vector<float> coefficients(std::size_t rows = fineClasses,
                                       std::size_t columns = embeddingLength) {
    return FloatSequence(0xC0EF).take(rows * columns);
}
inline std::vector<float> intercept(std::size_t n = fineClasses) {
    return FloatSequence(0x1CEB).take(n);
}

// "coef.npy" stored, "intercept.npy" deflated, as numpy.savez_compressed would not but a real
// archive may mix.
inline std::string headArchive(std::vector<std::int64_t> coefShape = {35, 768},
                               bool withIntercept = true) {
    std::size_t count = 1;
    for (const auto d : coefShape) count *= static_cast<std::size_t>(d);
    std::vector<ZipEntry> entries{
        {"coef.npy", npy(coefShape, coefficients(count, 1)), 0, {}, {}, {}}};
    if (withIntercept) entries.push_back({"intercept.npy", npy({35}, intercept()), 8, {}, {}, {}});
    return zipArchive(entries);
}

// A small ensemble over the full input: for every class two stumps on features of the embedding
// and one on the host bucket (a less-or-equal split and an equality split), plus a skipped tree.
inline CoarseTreeEnsemble::Arrays standardEnsemble(std::int64_t classCount = coarseClasses) {
    CoarseTreeEnsemble::Arrays a;
    a.classCount = classCount;
    a.featureCount = coarseFeatures;
    const auto node = [&](std::int32_t feature, float threshold, std::int32_t left,
                          std::int32_t right, std::uint8_t mode, float leaf) {
        a.feature.push_back(feature);
        a.threshold.push_back(threshold);
        a.left.push_back(left);
        a.right.push_back(right);
        a.mode.push_back(mode);
        a.leafValue.push_back(leaf);
        return static_cast<std::int32_t>(a.feature.size() - 1);
    };
    FloatSequence seq(0x7EE5);
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(classCount); ++c) {
        for (int stump = 0; stump < 3; ++stump) {
            const std::int32_t at = static_cast<std::int32_t>(a.feature.size());
            const bool onHost = stump == 2;
            const std::int32_t feature = onHost ? 774 : (c * 37 + stump * 101) % 768;
            node(feature, onHost ? static_cast<float>(c * 25) : seq.next() * 0.1f, at + 1, at + 2,
                 onHost ? 2 : 1, 0);
            node(-2, -2, -1, -1, 0, seq.next());  // left leaf
            node(-2, -2, -1, -1, 0, seq.next());  // right leaf
            a.root.push_back(at);
            a.treeClass.push_back(c);
        }
    }
    a.root.push_back(-1);  // a skipped tree
    a.treeClass.push_back(0);
    return a;
}

inline std::string manifestJson(std::int64_t classCount = coarseClasses,
                                std::int64_t features = coarseFeatures) {
    return "{\"class_count\": " + std::to_string(classCount) +
           ", \"feature_count\": " + std::to_string(features) + ", \"trees\": \"fixture\"}";
}

// The nine files of a coarse-tree directory under `folder`.
inline std::vector<FixtureFile> coarseTreeFiles(const std::string& folder,
                                                const CoarseTreeEnsemble::Arrays& a,
                                                const std::string& manifest) {
    using E = CoarseTreeEnsemble;
    return {
        {folder + "/" + E::featureFile, flatArray(a.feature)},
        {folder + "/" + E::thresholdFile, flatArray(a.threshold)},
        {folder + "/" + E::leftFile, flatArray(a.left)},
        {folder + "/" + E::rightFile, flatArray(a.right)},
        {folder + "/" + E::modeFile, flatArray(a.mode)},
        {folder + "/" + E::leafValueFile, flatArray(a.leafValue)},
        {folder + "/" + E::rootFile, flatArray(a.root)},
        {folder + "/" + E::classFile, flatArray(a.treeClass)},
        {folder + "/" + E::manifestFile, manifest},
    };
}

inline ModelStore::FileSpec pinOf(const std::string& bytes) {
    return {sha256Hex(bytes), static_cast<std::int64_t>(bytes.size())};
}

// The complete resource set, as the app's resources folder lays it out.
inline std::vector<FixtureFile> resourceFixtures() {
    std::vector<FixtureFile> out{
        {"resources/head.npz", headArchive()},
        {"resources/labels.json", fineLabelsJson()},
        {"resources/labels_v2_gemma.json", coarseLabelsJson()},
        {"resources/model-gguf/embeddinggemma-300M-Q8_0.gguf", embeddingModelStub()},
    };
    for (auto& f : coarseTreeFiles("resources/coarse-trees", standardEnsemble(), manifestJson())) {
        out.push_back(std::move(f));
    }
    const auto pin = pinOf(out[3].bytes);
    out.push_back({"model-pin.json", "{\"sha256\": \"" + pin.sha256 +
                                         "\", \"size\": " + std::to_string(pin.size) + "}\n"});
    return out;
}

namespace detail {

inline void flatVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/flat/";
    out.push_back({dir + "four-bytes.i32", le32(1)});
    out.push_back(
        {dir + "count-zero.i32", flatFile(0, elementBytes(std::vector<std::int32_t>{1}))});
    out.push_back({dir + "count-at-limit-short.u8", flatFile(0x0FFFFFFF, "abc")});
    out.push_back({dir + "count-over-limit.u8", flatFile(0x10000000, "abc")});
    out.push_back(
        {dir + "short-stream.f32", flatFile(10, elementBytes(std::vector<float>(9, 1.5f)))});
    out.push_back({dir + "long-stream.i32",
                   flatFile(3, elementBytes(std::vector<std::int32_t>{7, -8, 9, 10, 11}))});
    out.push_back({dir + "bytes.u8", flatArray(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8})});
    out.push_back(
        {dir + "words.i32", flatArray(std::vector<std::int32_t>{0x04030201, 0x08070605})});
    std::string damaged = flatArray(std::vector<std::int32_t>(64, 5));
    damaged[4] = static_cast<char>(0xFF);  // an invalid block type
    out.push_back({dir + "damaged-stream.i32", damaged});
}

inline void zipVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/zip/";
    out.push_back({dir + "empty-with-comment.zip", zipArchive({}, "x")});
    out.push_back({dir + "end-record-only.zip", zipArchive({})});
    // More than 65,536 bytes after the end record: out of the search's reach.
    out.push_back({dir + "end-record-too-far.zip",
                   zipArchive({{"a", "1", 0, {}, {}, {}}}) + std::string(65'537, 'z')});
    out.push_back({dir + "end-record-at-reach.zip",
                   zipArchive({{"a", "1", 0, {}, {}, {}}}) + std::string(65'536, 'z')});
    out.push_back({dir + "unknown-method.zip",
                   zipArchive({{"a", "stored", 0, {}, {}, {}}, {"b", "bzip", 9, {}, {}, {}}})});
    out.push_back({dir + "duplicate-names.zip",
                   zipArchive({{"x", "first", 0, {}, {}, {}}, {"x", "second", 8, {}, {}, {}}})});
    // A failed DEFLATE entry drops the earlier entry of its name and leaves the rest.
    out.push_back({dir + "failed-inflate.zip", zipArchive({{"x", "first", 0, {}, {}, {}},
                                                           {"x", "second", 8, {}, {}, 0u},
                                                           {"y", "kept", 8, {}, {}, {}}})});
    out.push_back({dir + "data-past-end.zip", zipArchive({{"a", "abc", 0, {}, 0x7FFFFFF0u, {}}})});
    std::string namePastEnd = zipArchive({{"a", "abc", 0, {}, {}, {}}});
    const std::size_t central = namePastEnd.size() - 22 - 47;  // one entry with a 1-byte name
    patchLE(namePastEnd, central + 28, 0xFFFF, 2);
    out.push_back({dir + "name-past-end.zip", namePastEnd});
    std::string badName = zipArchive({{"\xC3\x28", "abc", 0, {}, {}, {}}});
    out.push_back({dir + "name-not-utf8.zip", badName});
    std::string localPastEnd = zipArchive({{"a", "abc", 0, {}, {}, {}}});
    patchLE(localPastEnd, central + 42, 0xFFFFFFF0u, 4);
    out.push_back({dir + "local-header-past-end.zip", localPastEnd});
    std::string zip64 = zipArchive({{"a", "abc", 0, {}, {}, {}}});
    patchLE(zip64, zip64.size() - 22 + 16, 0xFFFFFFFFu, 4);
    out.push_back({dir + "zip64-markers.zip", zip64});
    out.push_back(
        {dir + "with-extra-fields.zip",
         zipArchive(
             {{"dir/a.npy", "abc", 0, std::string("\x01\x00\x08\x00", 4) + le64(3), {}, {}}})});
}

inline void npyVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/npy/";
    const std::vector<float> v{1.5f, -2.25f, 3.0f};
    out.push_back({dir + "version-1.npy", npy({3}, v)});
    out.push_back({dir + "version-2.npy", npy({3}, v, {2, "<f4", {}})});
    out.push_back({dir + "version-3.npy", npy({3}, v, {3, "<f4", {}})});
    out.push_back({dir + "big-endian.npy", npy({3}, v, {1, ">f4", {}})});
    out.push_back({dir + "float64.npy", npy({3}, v, {1, "<f8", {}})});
    out.push_back({dir + "header-past-end.npy", npy({3}, v, {1, "<f4", 0xFFFFu})});
    out.push_back({dir + "header-past-end-v2.npy", npy({3}, v, {2, "<f4", 0xFFFFFFFFu})});
    out.push_back({dir + "ragged-tail.npy", npy({3}, v) + "\x01\x02"});
}

inline void headVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/head/";
    out.push_back({dir + "no-intercept.npz", headArchive({35, 768}, false)});
    out.push_back({dir + "coef-35x767.npz", headArchive({35, 767})});
    out.push_back({dir + "labels-34.json", fineLabelsJson(34)});
    out.push_back({dir + "coarse-labels-21.json", coarseLabelsJson(21)});
    out.push_back({dir + "labels-not-strings.json", "[1, 2, 3]"});
    // A header that promises (35, 768) over fewer values.
    std::string shortValues =
        zipArchive({{"coef.npy", npy({35, 768}, coefficients(35, 700)), 0, {}, {}, {}},
                    {"intercept.npy", npy({35}, intercept()), 0, {}, {}, {}}});
    out.push_back({dir + "coef-values-short.npz", shortValues});
}

inline void coarseVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/coarse-trees/";
    const auto add = [&](const std::string& name, const CoarseTreeEnsemble::Arrays& a,
                         const std::string& manifest) {
        for (auto& f : coarseTreeFiles(dir + name, a, manifest)) out.push_back(std::move(f));
    };
    const auto standard = standardEnsemble();
    add("manifest-list", standard, "[20, 778]");
    add("manifest-empty", standard, "{}");
    add("class-count-fraction", standard, "{\"class_count\": 20.5, \"feature_count\": 778}");
    add("class-count-text", standard, "{\"class_count\": \"20\", \"feature_count\": 778}");
    add("class-count-huge", standard, "{\"class_count\": 1e300, \"feature_count\": 778}");
    add("class-count-negative", standard, "{\"class_count\": -1, \"feature_count\": 778}");
    add("class-count-whole-float", standard, "{\"class_count\": 20.0, \"feature_count\": 778}");
    auto a = standard;
    a.mode.pop_back();
    add("mode-short", a, manifestJson());
    a = standard;
    a.treeClass.push_back(3);
    add("tree-lists-differ", a, manifestJson());
    a = standard;
    a.feature[0] = static_cast<std::int32_t>(coarseFeatures);
    add("feature-out-of-range", a, manifestJson());
    a = standard;
    a.left[0] = static_cast<std::int32_t>(a.feature.size());
    add("child-out-of-range", a, manifestJson());
    a = standard;
    a.treeClass[0] = static_cast<std::int32_t>(coarseClasses);
    add("class-out-of-range", a, manifestJson());
    a = standard;
    a.root[0] = std::numeric_limits<std::int32_t>::max();
    add("root-out-of-range", a, manifestJson());
    add("classes-above-labels", standardEnsemble(21), manifestJson(21));
    auto missing = coarseTreeFiles(dir + "missing-leaf-values", standard, manifestJson());
    for (auto& f : missing) {
        if (f.path.find(CoarseTreeEnsemble::leafValueFile) == std::string::npos)
            out.push_back(std::move(f));
    }
}

inline void ggufVariants(std::vector<FixtureFile>& out) {
    const std::string dir = "broken/gguf/";
    const std::string stub = embeddingModelStub();
    out.push_back({dir + "one-byte-larger.gguf", stub + '\0'});
    std::string flipped = stub;
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    out.push_back({dir + "digest-mismatch.gguf", flipped});
    out.push_back({dir + "version-2.gguf", embeddingModelHeader().version(2).bytes()});
    out.push_back(
        {dir + "no-architecture.gguf",
         GgufBuilder().u32Value(".pooling_type", 1).u32Value(".embedding_length", 768).bytes()});
    out.push_back({dir + "pooling-minus-one.gguf", GgufBuilder()
                                                       .stringValue("general.architecture", "x")
                                                       .i32Value("x.pooling_type", -1)
                                                       .bytes()});
    std::string cut = GgufBuilder()
                          .stringValue("general.architecture", "x")
                          .u32Value("x.pooling_type", 1)
                          .bytes();
    cut.pop_back();
    out.push_back({dir + "last-value-past-end.gguf", cut});
    out.push_back({dir + "hostile-tensor-count.gguf",
                   embeddingModelHeader().statedTensorCount(0x7FFFFFFFFFFFFFFFull).bytes()});
    out.push_back({dir + "tensor-count-over-int64.gguf",
                   embeddingModelHeader().statedTensorCount(~0ull).bytes()});
    out.push_back({dir + "hostile-pair-count.gguf",
                   GgufBuilder().u32Value("a", 1).statedPairCount(1ull << 62).bytes()});
    out.push_back(
        {dir + "hostile-array-count.gguf",
         GgufBuilder()
             .pair("a", GgufBuilder::array, le32(GgufBuilder::f32) + le64(0x1FFFFFFFFFFFFFFFull))
             .bytes()});
    out.push_back(
        {dir + "hostile-string-array.gguf",
         GgufBuilder()
             .pair("a", GgufBuilder::array,
                   le32(GgufBuilder::string) + le64(1ull << 60) + GgufBuilder::gstring("x"))
             .bytes()});
    out.push_back({dir + "hostile-string-length.gguf",
                   GgufBuilder()
                       .pair("a", GgufBuilder::string, le64(0x7FFFFFFFFFFFFFF0ull) + "abc")
                       .bytes()});
    out.push_back({dir + "hostile-key-length.gguf",
                   "GGUF" + le32(3) + le64(0) + le64(1) + le64(~0ull) + "abc"});
    out.push_back({dir + "hostile-dimensions.gguf", "GGUF" + le32(3) + le64(1) + le64(0) +
                                                        GgufBuilder::gstring("t") +
                                                        le32(0xFFFFFFFFu) + le64(1)});
    out.push_back({dir + "u64-over-int64.gguf", GgufBuilder().u64Value("a", 1ull << 63).bytes()});
    out.push_back({dir + "f32-nan.gguf",
                   GgufBuilder().f32Value("a", std::numeric_limits<float>::quiet_NaN()).bytes()});
    out.push_back({dir + "f32-huge.gguf", GgufBuilder().f32Value("a", 1e30f).bytes()});
    out.push_back(
        {dir + "array-of-arrays.gguf",
         GgufBuilder().pair("a", GgufBuilder::array, le32(GgufBuilder::array) + le64(0)).bytes()});
    out.push_back({dir + "unknown-type.gguf", GgufBuilder().pair("a", 13, le32(0)).bytes()});
    out.push_back({dir + "key-not-utf8.gguf", GgufBuilder().u32Value("\xFF", 1).bytes()});
}

}  // namespace detail

// Every broken variant, under "broken/<kind>/".
inline std::vector<FixtureFile> brokenFixtures() {
    std::vector<FixtureFile> out;
    detail::flatVariants(out);
    detail::zipVariants(out);
    detail::npyVariants(out);
    detail::headVariants(out);
    detail::coarseVariants(out);
    detail::ggufVariants(out);
    return out;
}

// Files too large to build for every test: a flat file at the element count limit.
inline std::vector<FixtureFile> largeFixtures() {
    return {{"broken/flat/count-at-limit.u8", flatOfZeros(FlatModelData::maxFlatCount)}};
}

inline std::vector<FixtureFile> allFixtures() {
    auto out = resourceFixtures();
    for (auto& f : brokenFixtures()) out.push_back(std::move(f));
    return out;
}

}  // namespace lumivex::modelfixtures
