#include "lumivex/platform/storage/UnfinishedWrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace lumivex::UnfinishedWrites {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::string> paths;
    bool ending = false;
};

// Lives as long as the process: the guard's thread may use it while statics are destroyed.
Registry& registry() {
    static Registry* shared = new Registry();
    return *shared;
}

}  // namespace

int create(const std::string& path, int flags, unsigned mode) {
    auto& r = registry();
    // Created under the lock: whoever removes them on the way out sees every file made.
    std::lock_guard lock(r.mutex);
    if (r.ending) {
        errno = ECANCELED;
        return -1;
    }
    r.paths.push_back(path);
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    if (fd < 0) {
        const int failed = errno;
        r.paths.pop_back();
        errno = failed;
    }
    return fd;
}

void finished(const std::string& path) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto it = std::find(r.paths.begin(), r.paths.end(), path); it != r.paths.end()) {
        r.paths.erase(it);
    }
}

void removeForExit() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.ending = true;
    // A writer still under way writes on into a file no longer named, and its rename fails.
    for (const auto& path : r.paths) ::unlink(path.c_str());
    r.paths.clear();
}

}  // namespace lumivex::UnfinishedWrites
