#include "lumivex/classifier/model/HeadResources.h"

#include "lumivex/classifier/model/FlatModelData.h"
#include "lumivex/classifier/model/ModelResources.h"
#include "lumivex/platform/storage/Json.h"

namespace lumivex {

namespace {

std::optional<std::string> ifPresent(const FileSystem& fs, const std::string& path) {
    if (!fs.exists(path)) return std::nullopt;
    return path;
}

// A JSON array of exactly `count` strings.
std::optional<std::vector<std::string>> labelList(const FileSystem& fs, const std::string& path,
                                                  std::size_t count) {
    const auto text = fs.read(path);
    if (!text) return std::nullopt;
    const auto parsed = json::parse(*text);
    if (!parsed || !parsed->is_array() || parsed->size() != count) return std::nullopt;
    std::vector<std::string> labels;
    labels.reserve(count);
    for (const auto& item : *parsed) {
        if (!item.is_string()) return std::nullopt;
        labels.push_back(item.get<std::string>());
    }
    return labels;
}

std::optional<FlatModelData::NpyFloat32> member(const std::map<std::string, std::string>& entries,
                                                const char* name) {
    const auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return FlatModelData::readNPYFloat32(it->second);
}

}  // namespace

HeadResourceLocations HeadResourceLocations::bundled(const FileSystem& fs) {
    return in(fs, ModelResources::directory());
}

HeadResourceLocations HeadResourceLocations::in(const FileSystem& fs,
                                                const std::string& resources) {
    HeadResourceLocations l;
    l.headArchive = ifPresent(fs, joinPath(resources, ModelResources::headArchiveName));
    l.fineLabels = ifPresent(fs, joinPath(resources, ModelResources::fineLabelsName));
    l.coarseLabels = ifPresent(fs, joinPath(resources, ModelResources::coarseLabelsName));
    if (fs.isDirectory(resources)) {
        l.coarseDirectory = joinPath(resources, ModelResources::coarseDirectoryName);
    }
    return l;
}

std::optional<HeadResources> loadHeadResources(const FileSystem& fs,
                                               const HeadResourceLocations& where) {
    constexpr std::size_t rows = HeadResources::fineClassCount;
    constexpr std::size_t columns = HeadResources::embeddingLength;
    if (!where.headArchive || !where.fineLabels || !where.coarseLabels || !where.coarseDirectory) {
        return std::nullopt;
    }

    std::optional<std::map<std::string, std::string>> entries;
    {
        // Ordinary reads: a file cut short under a mapping would kill the process with SIGBUS.
        const auto archive = fs.read(*where.headArchive);
        if (!archive) return std::nullopt;
        entries = FlatModelData::readZIPEntries(*archive);
    }
    if (!entries || entries->empty()) return std::nullopt;
    const auto coef = member(*entries, "coef.npy");
    const auto intercept = member(*entries, "intercept.npy");
    if (!coef || !intercept) return std::nullopt;
    const std::vector<std::int64_t> coefShape{static_cast<std::int64_t>(rows),
                                              static_cast<std::int64_t>(columns)};
    const std::vector<std::int64_t> interceptShape{static_cast<std::int64_t>(rows)};
    // The shape is only what the header says: the values must be there to match it.
    if (coef->shape != coefShape || coef->values.size() != rows * columns) return std::nullopt;
    if (intercept->shape != interceptShape || intercept->values.size() != rows) return std::nullopt;

    auto fineLabels = labelList(fs, *where.fineLabels, rows);
    if (!fineLabels) return std::nullopt;
    auto coarseLabels = labelList(fs, *where.coarseLabels, HeadResources::coarseClassCount);
    if (!coarseLabels) return std::nullopt;

    auto ensemble = CoarseTreeEnsemble::load(fs, *where.coarseDirectory);
    // Every class the ensemble can pick must have a label.
    if (!ensemble || ensemble->classCount() > static_cast<std::int64_t>(coarseLabels->size())) {
        return std::nullopt;
    }

    HeadResources head;
    head.fineLabels = std::move(*fineLabels);
    head.fineCoefficients.assign(rows, std::vector<double>(columns));
    for (std::size_t k = 0; k < rows; ++k) {
        for (std::size_t j = 0; j < columns; ++j) {
            head.fineCoefficients[k][j] = static_cast<double>(coef->values[k * columns + j]);
        }
    }
    head.fineIntercept.assign(intercept->values.begin(), intercept->values.end());
    head.coarseLabels = std::move(*coarseLabels);
    head.coarseEnsemble = std::make_shared<const CoarseTreeEnsemble>(std::move(*ensemble));
    return head;
}

}  // namespace lumivex
