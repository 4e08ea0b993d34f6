#include "lumivex/classifier/accurate/SocketDirectory.h"

#include <cerrno>

#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

SocketDirectory::~SocketDirectory() {
    if (made_) fs_.remove(*made_);
}

bool SocketDirectory::isPrivate(const std::string& folder) const {
    const auto info = fs_.info(folder);
    return info && info->isDirectory && !info->isSymlink && info->owner == owner_ &&
           (info->mode & 077) == 0;
}

Result<std::string> SocketDirectory::path() {
    if (made_ && isPrivate(*made_)) return *made_;
    if (auto runtime = fs_.runtimeDirectory()) return *runtime;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string folder =
            joinPath(fs_.tempDirectory(), "lumivex-" + Uuid::random().lowercased().substr(0, 8));
        if (fs_.createDirectories(folder, 0700)) continue;
        // A folder someone else made under that name, or one that others may enter, is not used.
        if (!isPrivate(folder)) continue;
        made_ = folder;
        return folder;
    }
    return Error{EACCES, "no private folder for the classifier socket"};
}

}  // namespace lumivex
