// The in-memory file system of FileSystem.h: failures on demand, and what a power loss or a killed
// process leaves.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

bool directlyIn(const std::string& path, const std::string& folder) {
    if (path == folder || path == "/") return false;
    return parentPath(path) == folder;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(std::string home) : home_(std::move(home)) {
    nodes_["/"] = makeNode(true, {}, 0755);
    nodes_["/tmp"] = makeNode(true, {}, 0777);
    for (const auto& [path, node] : nodes_) {
        durableNames_[path] = node.inode;
        durableContent_[node.inode] = node;
    }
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

Status MemoryFileSystem::unpowered() const {
    if (powerOff_) return Error{EIO, "Input/output error (no power)"};
    return std::nullopt;
}

Status MemoryFileSystem::step() {
    if (auto e = unpowered()) return e;
    ++steps_;
    if (cutAt_ && steps_ >= *cutAt_) {
        cutAt_.reset();
        powerOff_ = true;
        if (cutDropsVolatile_) dropVolatile();
        return unpowered();
    }
    return std::nullopt;
}

void MemoryFileSystem::syncContent(const Node& node) {
    durableContent_[node.inode] = node;
}

void MemoryFileSystem::syncFolder(const std::string& folder) {
    for (auto it = durableNames_.begin(); it != durableNames_.end();) {
        it = directlyIn(it->first, folder) ? durableNames_.erase(it) : std::next(it);
    }
    for (const auto& [path, node] : nodes_) {
        if (!directlyIn(path, folder)) continue;
        durableNames_[path] = node.inode;
        // A folder's content is its names; a link's is where it points.
        if (node.directory || node.symlink) syncContent(node);
    }
    // Content that no name, durable or not, reaches any more can never come back: every atomic
    // rewrite leaves the file's former content behind, and a long run rewrites thousands of times.
    std::set<std::uint64_t> reached;
    for (const auto& [path, inode] : durableNames_) reached.insert(inode);
    for (const auto& [path, node] : nodes_) reached.insert(node.inode);
    std::erase_if(durableContent_,
                  [&](const auto& entry) { return !reached.contains(entry.first); });
}

void MemoryFileSystem::dropVolatile() {
    std::map<std::string, Node> kept;
    for (const auto& [path, inode] : durableNames_) {
        if (path != "/") {
            // Reachable only through durable folders (parents sort before their children).
            const auto parent = kept.find(parentPath(path));
            if (parent == kept.end() || !parent->second.directory) continue;
        }
        const auto content = durableContent_.find(inode);
        if (content != durableContent_.end()) {
            kept[path] = content->second;
        } else {
            Node empty;  // the name made it, the content never did
            empty.inode = inode;
            empty.owner = ::getuid();
            empty.modified = tick_;
            kept[path] = empty;
        }
    }
    nodes_ = std::move(kept);
    durableNames_.clear();
    std::map<std::uint64_t, Node> content;
    for (const auto& [path, node] : nodes_) {
        durableNames_[path] = node.inode;
        content[node.inode] = node;
    }
    durableContent_ = std::move(content);
}

std::size_t MemoryFileSystem::stepCount() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

void MemoryFileSystem::cutPowerAt(std::size_t stepFromNow) {
    std::lock_guard lock(mutex_);
    cutAt_ = steps_ + std::max<std::size_t>(stepFromNow, 1);
    cutDropsVolatile_ = true;
}

void MemoryFileSystem::killProcessAt(std::size_t stepFromNow) {
    std::lock_guard lock(mutex_);
    cutAt_ = steps_ + std::max<std::size_t>(stepFromNow, 1);
    cutDropsVolatile_ = false;
}

void MemoryFileSystem::losePower() {
    std::lock_guard lock(mutex_);
    cutAt_.reset();
    powerOff_ = true;
    dropVolatile();
}

void MemoryFileSystem::restorePower() {
    std::lock_guard lock(mutex_);
    cutAt_.reset();
    powerOff_ = false;
}

bool MemoryFileSystem::powered() const {
    std::lock_guard lock(mutex_);
    return !powerOff_;
}

Status MemoryFileSystem::spend(std::size_t bytes) {
    if (failures_.diskFull && bytes > 0) return Error{ENOSPC, "No space left on device"};
    if (failures_.writeBudget) {
        if (*failures_.writeBudget < bytes) {
            failures_.writeBudget = 0;
            return Error{EIO, "Input/output error"};
        }
        *failures_.writeBudget -= bytes;
    }
    return std::nullopt;
}

bool MemoryFileSystem::parentExists(const std::string& path) const {
    const auto it = nodes_.find(parentPath(path));
    return it != nodes_.end() && it->second.directory;
}

void MemoryFileSystem::put(const std::string& path, std::string content, unsigned mode) {
    std::lock_guard lock(mutex_);
    std::string partial;
    for (const auto& piece : text::split(parentPath(path), '/')) {
        partial += "/" + piece;
        if (!nodes_.contains(partial)) {
            nodes_[partial] = makeNode(true, {}, 0700);
            durableNames_[partial] = nodes_[partial].inode;
            syncContent(nodes_[partial]);
        }
    }
    auto& node = nodes_[path] = makeNode(false, std::move(content), mode);
    durableNames_[path] = node.inode;
    syncContent(node);
}

std::size_t MemoryFileSystem::durableBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [inode, node] : durableContent_) bytes += node.content.size();
    return bytes;
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(path);
    if (it == nodes_.end() || it->second.directory) return std::nullopt;
    return it->second.content;
}

unsigned MemoryFileSystem::mode(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(path);
    return it == nodes_.end() ? 0 : it->second.mode;
}

void MemoryFileSystem::setModified(const std::string& path, double modified) {
    std::lock_guard lock(mutex_);
    if (auto it = nodes_.find(path); it != nodes_.end()) it->second.modified = modified;
}

void MemoryFileSystem::setOwner(const std::string& path, uid_t owner) {
    std::lock_guard lock(mutex_);
    if (auto it = nodes_.find(path); it != nodes_.end()) it->second.owner = owner;
}

void MemoryFileSystem::makeSymlink(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto node = makeNode(false, {}, 0777);
    node.symlink = true;
    nodes_[path] = node;
    durableNames_[path] = node.inode;
    syncContent(node);
}

std::vector<std::string> MemoryFileSystem::paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [p, n] : nodes_) {
        if (!n.directory) out.push_back(p);
    }
    return out;
}

std::optional<FileInfo> MemoryFileSystem::info(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (powerOff_) return std::nullopt;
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
    if (failures_.createDirectories) return Error{EACCES, "Permission denied: " + path};
    if (auto e = step()) return e;
    std::string partial;
    for (const auto& piece : text::split(path, '/')) {
        const std::string parent = partial.empty() ? "/" : partial;
        partial += "/" + piece;
        const auto it = nodes_.find(partial);
        if (it == nodes_.end()) {
            nodes_[partial] = makeNode(true, {}, mode);
            syncFolder(parent);
        } else if (!it->second.directory) {
            return Error{ENOTDIR, "not a folder: " + partial};
        }
    }
    return std::nullopt;
}

Status MemoryFileSystem::createFile(const std::string& path, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (failures_.open) return Error{EACCES, "Permission denied: " + path};
    if (auto e = step()) return e;
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    if (nodes_.contains(path)) return std::nullopt;
    ++tick_;
    nodes_[path] = makeNode(false, {}, mode);
    syncFolder(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::setPermissions(const std::string& path, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (failures_.setPermissions) return Error{EPERM, "Operation not permitted: " + path};
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    it->second.mode = mode;
    // Permissions go with the inode at once (metadata the journal keeps).
    if (auto d = durableContent_.find(it->second.inode); d != durableContent_.end())
        d->second.mode = mode;
    return std::nullopt;
}

Status MemoryFileSystem::append(const std::string& path, std::string_view bytes, unsigned mode) {
    std::lock_guard lock(mutex_);
    if (failures_.open || failures_.openForWriting)
        return Error{EACCES, "Permission denied: " + path};
    if (auto e = step()) return e;
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    auto it = nodes_.find(path);
    if (it == nodes_.end()) it = nodes_.emplace(path, makeNode(false, {}, mode)).first;
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    if (failures_.writeBudget && *failures_.writeBudget < bytes.size()) {
        // A short write: what fits lands, the rest does not (a torn line).
        it->second.content.append(bytes.substr(0, *failures_.writeBudget));
        failures_.writeBudget = 0;
        return Error{EIO, "Input/output error"};
    }
    if (auto e = spend(bytes.size())) return e;
    it->second.content.append(bytes);
    it->second.modified = ++tick_;
    return std::nullopt;
}

Status MemoryFileSystem::openForAppend(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = unpowered()) return e;
    if (failures_.open || failures_.openForWriting)
        return Error{EACCES, "Permission denied: " + path};
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    return std::nullopt;
}

Result<std::string> MemoryFileSystem::read(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (auto e = unpowered()) return *e;
    if (failures_.open) return Error{EACCES, "Permission denied: " + path};
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    if (it->second.directory) return Error{EISDIR, "Is a directory: " + path};
    return it->second.content;
}

Status MemoryFileSystem::writeAtomically(const std::string& path, std::string_view bytes,
                                         unsigned mode) {
    std::lock_guard lock(mutex_);
    if (failures_.open) return Error{EACCES, "Permission denied: " + path};
    if (!parentExists(path)) return Error{ENOENT, "No such file or directory: " + path};
    // The same steps as on disk, each a moment the power can fail at.
    if (auto e = step()) return e;
    if (auto e = spend(bytes.size())) return e;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016llx",
                  static_cast<unsigned long long>(++tempCounter_));
    const std::string temp = joinPath(parentPath(path), "." + fileName(path) + ".tmp-" + suffix);
    ++tick_;
    nodes_[temp] = makeNode(false, std::string(bytes), mode);
    if (auto e = step()) return e;
    syncContent(nodes_.at(temp));
    if (auto e = step()) return e;
    if (failures_.rename) {
        nodes_.erase(temp);
        return Error{EXDEV, "rename failed: " + path};
    }
    nodes_[path] = std::move(nodes_.at(temp));
    nodes_.erase(temp);
    if (auto e = step()) return e;
    syncFolder(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::sync(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    syncContent(it->second);
    syncFolder(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::truncate(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (failures_.truncate) return Error{EACCES, "Permission denied: " + path};
    if (auto e = step()) return e;
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + path};
    it->second.content.clear();
    return std::nullopt;
}

Status MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (failures_.remove) return Error{EACCES, "Permission denied: " + path};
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
    syncFolder(parentPath(path));
    return std::nullopt;
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    if (failures_.rename || failures_.moveOnly) return Error{EXDEV, "rename failed: " + from};
    if (auto e = step()) return e;
    const auto it = nodes_.find(from);
    if (it == nodes_.end()) return Error{ENOENT, "No such file or directory: " + from};
    if (!parentExists(to)) return Error{ENOENT, "No such file or directory: " + to};
    Node node = std::move(it->second);
    nodes_.erase(it);
    nodes_[to] = std::move(node);
    syncFolder(parentPath(to));
    syncFolder(parentPath(from));
    return std::nullopt;
}

Status MemoryFileSystem::moveToTrash(const std::string& path) {
    if (failures_.trash) return Error{EACCES, "Permission denied: " + path};
    const std::string files = joinPath(joinPath(dataHome(), "Trash"), "files");
    if (auto e = createDirectories(files, 0700)) return e;
    return rename(path, joinPath(files, fileName(path)));
}

Result<std::vector<std::string>> MemoryFileSystem::list(const std::string& directory) const {
    std::lock_guard lock(mutex_);
    if (auto e = unpowered()) return *e;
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
