#include "lumivex/platform/storage/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef LUMIVEX_SOURCE_DIR
#define LUMIVEX_SOURCE_DIR ""
#endif
#ifndef LUMIVEX_BINARY_DIR
#define LUMIVEX_BINARY_DIR ""
#endif

namespace lumivex::resources {

namespace {

namespace fs = std::filesystem;

std::string parentOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

bool inside(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() <= folder.size()) return false;
    return path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        // Relative entries are ignored, as the XDG rules say.
        if (end > start && list[start] == '/') out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string find(const SearchPlaces& places,
                 const std::function<bool(const std::string&)>& isFile) {
    std::vector<std::string> candidates;
    if (!places.executable.empty()) {
        const std::string prefix = parentOf(parentOf(places.executable));
        if (!prefix.empty()) candidates.push_back(prefix + "/share/lumivex");
        if (inside(places.executable, places.binaryDir) && !places.sourceDir.empty()) {
            candidates.push_back(places.sourceDir + "/resources");
        }
    }
    std::string dataHome = places.dataHome;
    if (dataHome.empty() || dataHome[0] != '/') {
        dataHome = places.home.empty() ? "" : places.home + "/.local/share";
    }
    if (!dataHome.empty()) candidates.push_back(dataHome + "/lumivex");
    auto dirs = split(places.dataDirs);
    if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
    for (const auto& dir : dirs) candidates.push_back(dir + "/lumivex");

    for (const auto& candidate : candidates) {
        if (isFile(candidate + "/" + std::string(kMarker))) return candidate;
    }
    return {};
}

const std::string& directory() {
    static const std::string found = [] {
        std::error_code error;
        SearchPlaces places;
        places.executable = fs::read_symlink("/proc/self/exe", error).string();
        if (error) places.executable.clear();
        places.dataHome = env("XDG_DATA_HOME");
        places.dataDirs = env("XDG_DATA_DIRS");
        places.home = env("HOME");
        places.sourceDir = LUMIVEX_SOURCE_DIR;
        places.binaryDir = LUMIVEX_BINARY_DIR;
        return find(places, [](const std::string& path) {
            std::error_code e;
            return fs::is_regular_file(path, e);
        });
    }();
    return found;
}

}  // namespace lumivex::resources
