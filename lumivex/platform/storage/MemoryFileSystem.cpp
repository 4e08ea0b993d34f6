#include "lumivex/platform/storage/MemoryFileSystem.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "lumivex/platform/text/Text.h"

namespace lumivex {

MemoryFileSystem::MemoryFileSystem(std::string home) : home_(std::move(home)) {
    nodes_["/"] = makeNode(true, {}, 0755);
    nodes_["/tmp"] = makeNode(true, {}, 0777);
}

MemoryFileSystem::Node MemoryFileSystem::makeNode(bool directory, std::string content,
                                                  unsigned mode) {
    Node node;
    node.directory = directory;
    node.content = std::move(content);
    node.mode = mode;
    node.modified = tick_;
    node.inode = nextInode_++;
    node.owner = ::getuid();
    return node;
}

bool MemoryFileSystem::parentExists(const std::string& path) const {
    const auto it = nodes_.find(parentPath(path));
    return it != nodes_.end() && it->second.directory;
}

std::optional<FileInfo> MemoryFileSystem::info(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (check(Operation::info, path)) return std::nullopt;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return std::nullopt;
    FileInfo i;
    i.size = it->second.content.size();
    i.modified = it->second.modified;
    i.isDirectory = it->second.directory;
    i.isSymlink = it->second.symlink;
    i.isRegular = !i.isDirectory && !i.isSymlink;
    i.mode = it->second.mode;
    i.owner = it->second.owner;
    return i;
}

Status MemoryFileSystem::createDirectories(const std::string& path, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::createDirectories, path)) return e;
    if (auto e = step()) return e;
    std::string partial;
    for (const auto& piece : text::split(path, '/')) {
        const std::string parent = partial.empty() ? "/" : partial;
        partial += "/" + piece;
        const auto it = nodes_.find(partial);
        if (it == nodes_.end()) {
            nodes_[partial] = makeNode(true, {}, mode);
            syncedNames(parent);
        } else if (!it->second.directory) {
            return Error{ENOTDIR, "not a folder: " + partial};
        }
    }
    return std::nullopt;
}

Status MemoryFileSystem::createFile(const std::string& path, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::createFile, path)) return e;
    if (auto e = step()) return e;
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    if (nodes_.contains(path)) return std::nullopt;
    ++tick_;
    nodes_[path] = makeNode(false, {}, mode);
    syncedNames(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::setPermissions(const std::string& path, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::setPermissions, path)) return e;
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    it->second.mode = mode;
    changedMode(it->second);
    return std::nullopt;
}

Status MemoryFileSystem::append(const std::string& path, std::string_view bytes, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::append, path)) return e;
    if (auto e = step()) return e;
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    auto it = nodes_.find(path);
    if (it == nodes_.end()) it = nodes_.emplace(path, makeNode(false, {}, mode)).first;
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    std::size_t landing = bytes.size();
    if (auto e = write(landing)) {
        it->second.content.append(bytes.substr(0, landing));  // a torn line
        return e;
    }
    it->second.content.append(bytes);
    it->second.modified = ++tick_;
    return std::nullopt;
}

Status MemoryFileSystem::openForAppend(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::openForAppend, path)) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    return std::nullopt;
}

Result<std::string> MemoryFileSystem::read(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::read, path)) return *e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    return it->second.content;
}

Status MemoryFileSystem::writeAtomically(const std::string& path, std::string_view bytes,
                                         unsigned mode) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::writeAtomically, path)) return e;
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    // The same steps as on disk.
    if (auto e = step()) return e;
    std::size_t landing = bytes.size();
    if (auto e = write(landing)) return e;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016llx",
                  static_cast<unsigned long long>(++tempCounter_));
    const std::string temp = joinPath(parentPath(path), "." + fileName(path) + ".tmp-" + suffix);
    ++tick_;
    nodes_[temp] = makeNode(false, std::string(bytes), mode);
    if (auto e = step()) return e;
    syncedContent(nodes_.at(temp));
    if (auto e = step()) return e;
    if (auto e = check(Operation::replaceWithTemp, path)) {
        nodes_.erase(temp);
        return e;
    }
    nodes_[path] = std::move(nodes_.at(temp));
    nodes_.erase(temp);
    if (auto e = step()) return e;
    syncedNames(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::sync(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::sync, path)) return e;
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    syncedContent(it->second);
    syncedNames(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::truncate(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::truncate, path)) return e;
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    it->second.content.clear();
    return std::nullopt;
}

Status MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::remove, path)) return e;
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    if (it->second.directory) {
        const std::string prefix = path + "/";
        for (const auto& [p, n] : nodes_) {
            if (p.rfind(prefix, 0) == 0) return Error{ENOTEMPTY, "Directory not empty: " + path};
        }
    }
    nodes_.erase(it);
    syncedNames(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::rename, from)) return e;
    if (auto e = step()) return e;
    const auto it = nodes_.find(from);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + from};
    if (!parentExists(to)) return Error{ENOENT, "No such file or directory: " + to};
    Node node = std::move(it->second);
    nodes_.erase(it);
    nodes_[to] = std::move(node);
    syncedNames(parentPath(to));
    syncedNames(parentPath(from));
    return std::nullopt;
}

Status MemoryFileSystem::moveToTrash(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (auto e = check(Operation::moveToTrash, path)) return e;
    }
    const std::string files = joinPath(joinPath(dataHome(), "Trash"), "files");
    if (auto e = createDirectories(files, 0700)) return e;
    return rename(path, joinPath(files, fileName(path)));
}

Result<std::vector<std::string>> MemoryFileSystem::list(const std::string& directory) const {
    std::lock_guard lock(mutex_);
    if (auto e = check(Operation::list, directory)) return *e;
    const auto it = nodes_.find(directory);
    if (it == nodes_.end() || !it->second.directory)
        return Error{ENOENT, "No such file or directory: " + directory};
    std::vector<std::string> names;
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    for (const auto& [p, n] : nodes_) {
        if (p.size() > prefix.size() && p.rfind(prefix, 0) == 0 &&
            p.find('/', prefix.size()) == std::string::npos) {
            names.push_back(p.substr(prefix.size()));
        }
    }
    return names;
}

}  // namespace lumivex
