#include "lumivex/classifier/model/CoarseTreeEnsemble.h"

#include <cmath>
#include <limits>

#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {

namespace {

// An integral JSON number (20 or 20.0, never 20.5, a text or a bool) that fits 64 bits.
std::optional<std::int64_t> exactInteger(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() &&
            it->get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return it->get<std::int64_t>();
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // 2^63 is the first double past the signed range; NaN fails every comparison.
        if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return std::nullopt;
        if (std::trunc(v) != v) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

template <class T>
std::optional<std::vector<T>> flat(const FileSystem& fs, const std::string& directory,
                                   const char* name) {
    auto a = FlatModelData::loadFlat<T>(fs, joinPath(directory, name));
    if (!a) return std::nullopt;
    return std::move(a->values);
}

bool inRange(std::int32_t node, std::size_t nodes) {
    return node >= 0 && static_cast<std::size_t>(node) < nodes;
}

// What a walk can reach, over every path it could take (each split can go either way): the
// fewest decisions from any root to each node, and from each node to a leaf. More than
// maxDecisions stands for "never within a walk". Both are relaxed until nothing changes, at most
// maxDecisions + 1 rounds; trees stored parent before child settle in one.
constexpr std::uint8_t beyondReach = CoarseTreeEnsemble::maxDecisions + 1;

std::vector<std::uint8_t> decisionsFromRoots(const CoarseTreeEnsemble::Arrays& a) {
    const std::size_t n = a.feature.size();
    std::vector<std::uint8_t> depth(n, beyondReach);
    for (const std::int32_t r : a.root) {
        if (inRange(r, n)) depth[static_cast<std::size_t>(r)] = 0;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (a.mode[i] == CoarseTreeEnsemble::leafMode ||
                depth[i] >= CoarseTreeEnsemble::maxDecisions) {
                continue;
            }
            for (const std::int32_t child : {a.left[i], a.right[i]}) {
                if (!inRange(child, n)) continue;
                auto& d = depth[static_cast<std::size_t>(child)];
                if (d > depth[i] + 1) {
                    d = static_cast<std::uint8_t>(depth[i] + 1);
                    changed = true;
                }
            }
        }
    }
    return depth;
}

std::vector<std::uint8_t> decisionsToLeaf(const CoarseTreeEnsemble::Arrays& a) {
    const std::size_t n = a.feature.size();
    std::vector<std::uint8_t> toLeaf(n, beyondReach);
    for (std::size_t i = 0; i < n; ++i) {
        if (a.mode[i] == CoarseTreeEnsemble::leafMode) toLeaf[i] = 0;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = n; i-- > 0;) {
            if (a.mode[i] == CoarseTreeEnsemble::leafMode) continue;
            for (const std::int32_t child : {a.left[i], a.right[i]}) {
                if (!inRange(child, n)) continue;
                const std::uint8_t via = toLeaf[static_cast<std::size_t>(child)];
                if (via < CoarseTreeEnsemble::maxDecisions && toLeaf[i] > via + 1) {
                    toLeaf[i] = static_cast<std::uint8_t>(via + 1);
                    changed = true;
                }
            }
        }
    }
    return toLeaf;
}

}  // namespace

std::optional<CoarseTreeEnsemble> CoarseTreeEnsemble::load(const FileSystem& fs,
                                                           const std::string& directory) {
    Arrays a;
    auto feature = flat<std::int32_t>(fs, directory, featureFile);
    if (!feature) return std::nullopt;
    auto threshold = flat<float>(fs, directory, thresholdFile);
    if (!threshold) return std::nullopt;
    auto left = flat<std::int32_t>(fs, directory, leftFile);
    if (!left) return std::nullopt;
    auto right = flat<std::int32_t>(fs, directory, rightFile);
    if (!right) return std::nullopt;
    auto mode = flat<std::uint8_t>(fs, directory, modeFile);
    if (!mode) return std::nullopt;
    auto leafValue = flat<float>(fs, directory, leafValueFile);
    if (!leafValue) return std::nullopt;
    auto root = flat<std::int32_t>(fs, directory, rootFile);
    if (!root) return std::nullopt;
    auto treeClass = flat<std::int32_t>(fs, directory, classFile);
    if (!treeClass) return std::nullopt;

    const auto text = fs.read(joinPath(directory, manifestFile));
    if (!text) return std::nullopt;
    const auto manifest = json::parse(*text);
    if (!manifest || !manifest->is_object() || manifest->empty()) return std::nullopt;
    const auto classCount = exactInteger(*manifest, "class_count");
    const auto featureCount = exactInteger(*manifest, "feature_count");
    if (!classCount || !featureCount) return std::nullopt;

    a.feature = std::move(*feature);
    a.threshold = std::move(*threshold);
    a.left = std::move(*left);
    a.right = std::move(*right);
    a.mode = std::move(*mode);
    a.leafValue = std::move(*leafValue);
    a.root = std::move(*root);
    a.treeClass = std::move(*treeClass);
    a.classCount = *classCount;
    a.featureCount = *featureCount;
    return fromArrays(std::move(a));
}

std::optional<CoarseTreeEnsemble> CoarseTreeEnsemble::fromArrays(Arrays a) {
    const std::size_t n = a.feature.size();
    if (a.threshold.size() != n || a.left.size() != n || a.right.size() != n ||
        a.mode.size() != n || a.leafValue.size() != n) {
        return std::nullopt;
    }
    if (a.classCount < 0 || a.classCount > maxClassCount) return std::nullopt;
    if (a.featureCount < 0 || a.featureCount > maxFeatureCount) return std::nullopt;

    // Refuse only what a walk would read out of range: a feature of an inner node it reaches
    // before its last decision, the class of a tree whose walk can end on a leaf.
    const auto depth = decisionsFromRoots(a);
    for (std::size_t i = 0; i < n; ++i) {
        if (a.mode[i] == leafMode || depth[i] >= maxDecisions) continue;
        if (a.feature[i] < 0 || a.feature[i] >= a.featureCount) return std::nullopt;
    }
    const auto toLeaf = decisionsToLeaf(a);
    for (std::size_t t = 0; t < a.root.size(); ++t) {
        if (!inRange(a.root[t], n)) continue;  // the tree is skipped
        if (toLeaf[static_cast<std::size_t>(a.root[t])] > maxDecisions) continue;
        if (t >= a.treeClass.size()) return std::nullopt;
        if (a.treeClass[t] < 0 || a.treeClass[t] >= a.classCount) return std::nullopt;
    }
    return CoarseTreeEnsemble(std::move(a));
}

std::optional<std::size_t> CoarseTreeEnsemble::walk(std::size_t tree,
                                                    std::span<const float> x) const {
    const std::size_t n = a_.feature.size();
    std::int64_t node = a_.root[tree];
    if (node < 0) return std::nullopt;
    for (int decisions = 0;; ++decisions) {
        if (static_cast<std::size_t>(node) >= n) return std::nullopt;
        const auto at = static_cast<std::size_t>(node);
        if (decisions == maxDecisions || a_.mode[at] == leafMode) break;
        const float v = x[static_cast<std::size_t>(a_.feature[at])];
        const float th = a_.threshold[at];
        const bool goLeft = a_.mode[at] == lessOrEqualMode ? v <= th : v == th;
        node = goLeft ? a_.left[at] : a_.right[at];
        if (node < 0) return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(node);
    if (a_.mode[at] != leafMode) return std::nullopt;  // out of decisions on an inner node
    return at;
}

std::optional<std::vector<double>> CoarseTreeEnsemble::probabilities(
    std::span<const float> x) const {
    if (x.size() < static_cast<std::size_t>(a_.featureCount)) return std::nullopt;
    if (a_.classCount == 0) return std::nullopt;
    std::vector<double> score(static_cast<std::size_t>(a_.classCount), 0.0);
    for (std::size_t t = 0; t < a_.root.size(); ++t) {
        if (const auto leaf = walk(t, x)) {
            score[static_cast<std::size_t>(a_.treeClass[t])] +=
                static_cast<double>(a_.leafValue[*leaf]);
        }
    }
    double m = score[0];
    for (const double s : score) {
        if (s > m) m = s;
    }
    double sum = 0;
    for (double& s : score) {
        s = std::exp(s - m);
        sum += s;
    }
    if (!std::isfinite(sum) || !(sum > 0)) return std::nullopt;
    for (double& s : score) s /= sum;
    return score;
}

}  // namespace lumivex
